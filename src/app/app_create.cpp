/*
 * Builds the application record: fonts and style go into the GUI context, settings are loaded, the
 * background workers start, and the record's fields are filled. Workers and record share one
 * LookupCache, and the record keeps the sending ends of the channels that feed the workers. A
 * thread that cannot be started turns the result into a StartError. Checks start last, because
 * they change settings already stored in the record.
 */
#include <memory>
#include <system_error>
#include <utility>

#include "app/app.h"
#include "app/app_services.h"
#include "app/png_image.h"
#include "base/channel.h"
#include "base/ui_language.h"
#include "build_config.h"
#include "lookup/dns_cache_reader.h"
#include "lookup/geo_worker.h"
#include "lookup/icon_worker.h"
#include "lookup/ptr_worker.h"

namespace tarnwick {

namespace {
constexpr int reverse_name_workers = 4;
}

std::variant<App, StartError> App::create(const gui::Context& ctx,
                                          std::optional<std::string> start_address) {
  return create(ctx, std::move(start_address), AppServices{});
}

std::variant<App, StartError> App::create(const gui::Context& ctx,
                                          std::optional<std::string> start_address,
                                          const AppServices& services) {
  App app;
  app.check_starter = services.check_starter;
  services.install_fonts(ctx);
  services.install_style(ctx);

  Settings settings = services.load_settings();

  if (auto logo = decode_png(services.icon_png)) {
    if (auto texture = ctx.load_texture("logo", int(logo->width), int(logo->height), logo->rgba))
      app.logo = std::move(texture);
  }

  auto cache = std::make_shared<LookupCache>();
  auto geo_online = std::make_shared<std::atomic<bool>>(settings.geo_online);

  try {
    services.start_worker([cache, ctx] { dns_cache_thread(cache, ctx); });

    auto [ptr_tx, ptr_rx] = make_channel<IpAddr>();
    auto ptr_jobs = std::make_shared<SharedReceiver>();
    ptr_jobs->rx = std::move(ptr_rx);
    for (int i = 0; i < reverse_name_workers; ++i)
      services.start_worker([ptr_jobs, cache, ctx] { ptr_thread(ptr_jobs, cache, ctx); });
    // Drops this function's hold on the receiver, so that it lives only as long as the workers
    // that share it.
    ptr_jobs.reset();

    auto [geo_tx, geo_rx] = make_channel<IpAddr>();
    services.start_worker(
        [rx = std::move(geo_rx), cache, ctx]() mutable { geo_thread(std::move(rx), cache, ctx); });

    auto [icon_tx, icon_rx] = make_channel<std::filesystem::path>();
    services.start_worker([rx = std::move(icon_rx), cache, ctx]() mutable {
      icon_thread(std::move(rx), cache, ctx);
    });

    app.lookups.ptr_tx = std::move(ptr_tx);
    app.lookups.geo_tx = std::move(geo_tx);
    app.lookups.icon_tx = std::move(icon_tx);
  } catch (const std::system_error& e) {
    // Reached when any of the seven starts fails: one DNS cache reader, four reverse-name workers,
    // one location and one icon worker.
    return StartError{std::string(tr("Ein Hintergrund-Thread konnte nicht gestartet werden: ",
                                     "A background thread could not be started: ")) +
                      e.what()};
  }
  app.lookups.cache = cache;
  app.lookups.geo_online = geo_online;

  // Both copies start equal, so the first frame saves nothing unless a check below alters
  // recent_urls.
  app.settings = settings;
  app.saved_settings = std::move(settings);
  app.monitor = Monitor(services.now());
  app.elevated = services.is_elevated();
  // Read together with the next line: clock_text treats both as the same moment.
  app.clock_base = services.now();
  app.clock_base_seconds = services.local_time_seconds();
  app.demo = services.demo_value();

  if (app.demo == "check") {
    app.check_input = build::demo_address;
    app.start_check(ctx);
    // start_check has just put the demonstration address into this list, so the clearing must come
    // after it.
    app.settings.recent_urls.clear();
  }
  if (start_address) {
    app.check_input = std::move(*start_address);
    app.start_check(ctx);
  }
  return app;
}

}  // namespace tarnwick
