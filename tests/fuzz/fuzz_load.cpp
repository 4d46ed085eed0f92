// A load source read as the loader reads it. Every input is a delimited
// file, read in a few formats: every record as a LOAD reads it, then the
// header and sample lines the Data Loader window shows. An input that is a
// zip archive, or that is split into parts as the workbook target's inputs
// are (fuzz_parts.h), is also a workbook: its sheet names, the sample of
// its first sheet and the first rows of that sheet as a LOAD reads them.
#include <memory>
#include <string>

#include "core/host.h"
#include "fuzz_input.h"
#include "fuzz_parts.h"
#include "loader/load_options.h"
#include "loader/load_samples.h"
#include "loader/load_source.h"

namespace {

// Reads up to rows rows of the source the options name.
void read_rows(const vyx::load_options& o, int rows) {
    using namespace vyx;
    std::string err;
    bool fatal = false;
    std::unique_ptr<load_source> src = open_load_source(o, 0, o.target_dbnum, 0, 0, nullptr, {},
                                                        user_source_options(), err, fatal);
    for (int i = 0; src && i < rows && src->next(err) == read_status::row; ++i) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyx;
    test_host host;
    scoped_host use(host);
    const std::string text = fuzz::as_text(data, size);
    const std::string csv = fuzz::as_file(data, size, ".csv");
    const char* const formats[][2] = {{",", "\""}, {"tab", ""}, {"||", "''"}};
    for (const auto& f : formats) {
        load_options o;
        o.source = "F";
        o.filename = csv;
        o.delim = f[0];
        o.sdelim = f[1];
        read_rows(o, 1 << 20);
        read_file_sample(csv, load_delim_char(f[0]), f[1], true);
    }
    std::string book;
    if (text.rfind("PK", 0) == 0) {
        book = fuzz::as_file(data, size, ".xlsx");
    } else if (text.find("\n--8<--\n") != std::string::npos) {
        book = fuzz::as_file(nullptr, 0, ".xlsx");
        fuzz::write_parts(book, text);
    }
    std::vector<std::string> sheets;
    if (!book.empty() && load_sheet_names(book, sheets).empty() && !sheets.empty()) {
        read_sheet_sample(book, sheets[0], 1, 1, 20, true);
        load_options o;
        o.source = "X";
        o.filename = book;
        o.sheet = sheets[0];
        o.xl_ecol = 50;
        read_rows(o, 50);
    }
    return 0;
}
