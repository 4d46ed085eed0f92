// A spec line's options after the function word: the same text through the
// export, load, datacomp and pivot readers, each behind its own head.
#include <string>

#include "compare/datacomp_options.h"
#include "fuzz_input.h"
#include "loader/load_spec.h"
#include "output/export_spec.h"
#include "pivot/pivot_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyx;
    const std::string options = fuzz::as_text(data, size);
    export_set_options("--vyx export," + options);
    load_set_options("--vyx load," + options);
    datacomp_set_options("--vyx datacomp," + options);
    pivot_load_options("--vyx pivot," + options);
    return 0;
}
