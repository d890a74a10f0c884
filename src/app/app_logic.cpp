#include <chrono>
#include <variant>

#include "app/app.h"
#include "app/logic_services.h"
#include "base/path_text.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;

// The tables are read at most once a second however often frames come. The time is taken
// before the refresh, so a slow refresh does not push the next one back.
void refresh_when_due(App& app, const MonitorPlatform& platform) {
  if (app.paused) return;
  const TimePoint now = platform.now();
  if (app.last_poll && now - *app.last_poll < 1s) return;
  app.last_poll = now;
  app.monitor.refresh(app.lookups, platform);
}

bool qualifies(const LookupCache& cache, const IpAddr& ip) {
  auto geo = cache.geo.find(ip);
  if (geo == cache.geo.end() || !std::holds_alternative<geo_state::Found>(geo->second))
    return false;
  auto ptr = cache.ptr.find(ip);
  return ptr != cache.ptr.end() && std::holds_alternative<ptr_state::Name>(ptr->second);
}

// Brings the set of addresses with a location and a reverse name up to the cache's version:
// the addresses that the change log names are looked at again, or all when it cannot say.
void update_qualifying(DetailMemo& memo, const std::shared_ptr<LookupCache>& shared) {
  LookupCache& cache = *shared;
  std::lock_guard lock(cache.mutex);
  if (memo.cache != shared) {
    memo = {};
    memo.cache = shared;
  }
  const bool logged = memo.version && cache.changes_since(*memo.version, [&](const IpAddr& ip) {
    if (qualifies(cache, ip))
      memo.qualifying.insert(ip);
    else
      memo.qualifying.erase(ip);
  });
  if (!logged) {
    memo.qualifying.clear();
    for (const auto& [ip, geo] : cache.geo)
      if (qualifies(cache, ip)) memo.qualifying.insert(ip);
  }
  memo.version = cache.version;
}

// The "detail" demonstration opens the panel of the first row in table order that has both a
// location and a reverse name to show; it tries again every frame until one qualifies. While
// no address qualifies, no row can, and the rows are not built.
void choose_detail(App& app) {
  if (app.demo != "detail" || app.selected || app.monitor.poll_count <= 3) return;
  if (!app.lookups.cache) return;
  update_qualifying(app.detail_memo, app.lookups.cache);
  if (app.detail_memo.qualifying.empty()) return;
  for (const TableRow& row : app.build_rows()) {
    const auto* conn_row = std::get_if<ConnRow>(&row);
    if (!conn_row) continue;
    if (app.detail_memo.qualifying.contains(app.monitor.connections[conn_row->index].remote_ip)) {
      app.selected = conn_row->index;
      return;
    }
  }
}

// The saved copy is renewed whatever the outcome, so a failing folder costs one attempt per
// change and not one per frame. A demonstration never touches the user's file.
void save_when_changed(App& app, const LogicServices& services) {
  if (app.demo || app.settings == app.saved_settings) return;
  services.save_settings(app.settings);
  app.saved_settings = app.settings;
}

// Every path of the icon map is handled once: a texture when the worker found an image,
// none otherwise. Workers storing icons wait on the lock meanwhile.
void make_icon_textures(App& app, const gui::Context& ctx) {
  if (!app.lookups.cache) return;
  LookupCache& cache = *app.lookups.cache;
  std::lock_guard lock(cache.mutex);
  for (const auto& [path, icon] : cache.icons) {
    if (app.textures.contains(path)) continue;
    std::optional<gui::TextureHandle> texture;
    if (icon) {
      gui::TextureHandle made = ctx.load_texture(path_text(path), static_cast<int>(icon->width),
                                                 static_cast<int>(icon->height), icon->rgba);
      // An image the drawing context refuses shows the placeholder like a missing one.
      if (made) texture = std::move(made);
    }
    app.textures.emplace(path, std::move(texture));
  }
}

}  // namespace

void App::logic(const gui::Context& ctx) {
  static const LogicServices real;
  logic(ctx, real);
}

void App::logic(const gui::Context& ctx, const LogicServices& services) {
  refresh_when_due(*this, services.platform);
  choose_detail(*this);
  save_when_changed(*this, services);
  make_icon_textures(*this, ctx);
  // Without input the refresh still ticks once a second.
  ctx.request_repaint_after(1s);
}

}  // namespace tarnwick
