#pragma once

namespace herd {

enum class RuntimePlatform { LinuxDesktop, IPhonePlayer };

// The platform this build runs on: Linux desktop, never the iPhone platform.
constexpr RuntimePlatform CurrentPlatform() { return RuntimePlatform::LinuxDesktop; }

}  // namespace herd
