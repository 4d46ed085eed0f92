// A grid layout file: read into its sections and applied to a grid.
#include "datawin/layout_files.h"
#include "fuzz_input.h"
#include "platform/grid_model.h"
#include "platform/xml_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyx;
    {
        platform::xml_node root;
        std::string error;
        platform::parse_xml(fuzz::as_text(data, size), root, error);
    }
    layout_parts parts;
    if (read_layout_file(fuzz::as_file(data, size, ".lay"), parts) == layout_read::ok) {
        platform::grid_model grid;
        apply_layout_parts(grid, parts);
    }
    return 0;
}
