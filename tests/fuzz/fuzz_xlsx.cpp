// An .xlsx workbook read into the workbook model. An input that is a zip
// archive is read as it stands; any other input is split into the
// workbook's XML parts (fuzz_parts.h).
#include "fuzz_input.h"
#include "fuzz_parts.h"
#include "platform/xlsx_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyx;
    const std::string text = fuzz::as_text(data, size);
    std::string path;
    if (text.rfind("PK", 0) == 0) {
        path = fuzz::as_file(data, size, ".xlsx");
    } else {
        path = fuzz::as_file(nullptr, 0, ".xlsx");
        fuzz::write_parts(path, text);
    }
    platform::xlsx_book book;
    std::string error;
    platform::read_xlsx(path, book, error);
    return 0;
}
