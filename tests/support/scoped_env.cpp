/*
 * Saves a variable's current state, installs the new one and puts the saved state back on
 * destruction, so scopes on the same variable must end in reverse order.
 */
#include "support/scoped_env.h"

#include <cstdlib>

namespace tarnwick::test {

namespace {

void put(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
  if (value)
    setenv(name.c_str(), value->c_str(), 1);
  else
    unsetenv(name.c_str());
#endif
}

}  // namespace

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
  // The text is copied before put runs, because changing the environment may invalidate the
  // pointer getenv returned.
  if (const char* old = std::getenv(name)) old_ = old;
  put(name_, value);
}

ScopedEnv::~ScopedEnv() {
  put(name_, old_);
}

}  // namespace tarnwick::test
