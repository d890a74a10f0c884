#include "app/app_object.h"

#include <memory>
#include <utility>
#include <variant>

namespace tarnwick {

void AppObject::logic(const gui::Context& ctx) {
  app_.logic(ctx);
}

void AppObject::ui(gui::Root& root) {
  app_.ui(root);
}

gui::AppCreator app_creator(std::optional<std::string> start_address) {
  // The run loop calls the factory once; the address is handed on then.
  auto address = std::make_shared<std::optional<std::string>>(std::move(start_address));
  return [address](const gui::CreationContext& creation) -> gui::CreatedApp {
    auto built = App::create(creation.context, std::move(*address));
    if (auto* error = std::get_if<StartError>(&built)) return gui::RunError{error->message};
    return std::make_unique<AppObject>(std::move(std::get<App>(built)));
  };
}

}  // namespace tarnwick
