/*
 * Starts an address check from the input field: it switches to the check page, updates the recent
 * list, resets the shared state and hands the work to check_starter. Blank input changes nothing.
 */
#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>

#include "app/app.h"
#include "base/ui_language.h"
#include "base/unicode.h"

namespace tarnwick {

namespace {
constexpr std::size_t max_recent_urls = 15;
}

void App::start_check(const gui::Context& ctx) {
  const std::string_view trimmed = trim_white_space(check_input);
  if (trimmed.empty()) return;
  std::string query(trimmed);
  page = Page::Check;

  auto& recent = settings.recent_urls;
  // Removing the entry first moves a repeated address to the front, in its newest spelling.
  std::erase_if(recent, [&](const std::string& url) { return eq_ignore_ascii_case(url, query); });
  recent.insert(recent.begin(), query);
  if (recent.size() > max_recent_urls) recent.resize(max_recent_urls);

  {
    // The reset comes before the thread starts, so it cannot wipe out results the thread has
    // already written.
    std::lock_guard lock(check->mutex);
    check->state = CheckState{};
    check->state.query = query;
  }
  try {
    check_starter({query, check, ctx, settings.geo_online, !ui_is_english()});
  } catch (const std::system_error&) {
    // Without its thread the check would never end; end it empty rather than show it
    // running for good.
    {
      std::lock_guard lock(check->mutex);
      if (check->state.query == query) check->state.done = true;
    }
    ctx.request_repaint();
  }
}

}  // namespace tarnwick
