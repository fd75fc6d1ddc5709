// An environment variable set for the life of the object and then put back as it was:
// a variable that was unset is unset again, not left empty (an empty XDG_DATA_HOME is not
// the same as none to every program).
#pragma once
#include <cstdlib>
#include <optional>
#include <string>

#ifdef _WIN32
#include <stdlib.h>
#endif

class ScopedEnv {
 public:
  // nullptr unsets the variable.
  ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    Set(name_, value);
  }
  ~ScopedEnv() { Set(name_, old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  static void Set(const std::string& name, const char* value) {
#ifdef _WIN32
    // An empty value removes the variable on Windows; there is no empty-but-set.
    _putenv_s(name.c_str(), value ? value : "");
#else
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
#endif
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};
