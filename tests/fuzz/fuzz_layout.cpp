// A grid layout file: the XML parser alone, then the file read into its
// sections and applied to a small grid of three columns and four rows.
#include <string>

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
        for (const char* caption : {"id", "name", "amount"}) grid.add_column(caption, caption);
        grid.set_row_count(4);
        for (std::int32_t row = 1; row <= 4; ++row)
            for (std::int32_t col = 1; col <= 3; ++col)
                grid.set_cell(row, col, std::to_string(row * col));
        apply_layout_parts(grid, parts);
    }
    return 0;
}
