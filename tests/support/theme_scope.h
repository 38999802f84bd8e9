// The toolkit's active theme for one test, restored afterwards.
#pragma once
#include "kelp/style.h"
#include "kelp/themes.h"

namespace testsupport {

class ThemeScope {
public:
    explicit ThemeScope(const char* key) : saved_(kp_theme_active_ref()) {
        kp_theme_active_ref() = kp_find_theme(key);
    }
    ~ThemeScope() { kp_theme_active_ref() = saved_; }
    ThemeScope(const ThemeScope&) = delete;
    ThemeScope& operator=(const ThemeScope&) = delete;

private:
    const KpTheme* saved_;
};

}  // namespace testsupport
