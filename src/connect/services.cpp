#include "connect/services.h"

#include "connect/inifiles.h"
#include "core/hooks.h"

namespace vyx {

void install_connect_services() { hooks().set_default_inifiles = set_default_inifiles; }

}  // namespace vyx
