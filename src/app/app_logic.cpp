#include <chrono>
#include <variant>

#include "app/app.h"
#include "app/cache_readers.h"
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

bool has_found_location(LookupCache& cache, const IpAddr& ip) {
  bool found = false;
  read_geo(cache, ip, [&](const GeoState* geo) {
    found = geo && std::holds_alternative<geo_state::Found>(*geo);
  });
  return found;
}

bool has_reverse_name(LookupCache& cache, const IpAddr& ip) {
  bool named = false;
  read_names(cache, ip, [&](const std::vector<std::string>*, const PtrState* ptr) {
    named = ptr && std::holds_alternative<ptr_state::Name>(*ptr);
  });
  return named;
}

// The "detail" demonstration opens the panel of the first row in table order that has both a
// location and a reverse name to show; it tries again every frame until one qualifies.
void choose_detail(App& app) {
  if (app.demo != "detail" || app.selected || app.monitor.poll_count <= 3) return;
  if (!app.lookups.cache) return;
  LookupCache& cache = *app.lookups.cache;
  for (const TableRow& row : app.build_rows()) {
    const auto* conn_row = std::get_if<ConnRow>(&row);
    if (!conn_row) continue;
    const IpAddr& ip = app.monitor.connections[conn_row->index].remote_ip;
    if (has_found_location(cache, ip) && has_reverse_name(cache, ip)) {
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
