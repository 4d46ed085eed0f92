#include "exec/exec_hooks.h"

namespace vyx {

exec_services& exec_hooks() {
    static exec_services s;
    return s;
}

}  // namespace vyx
