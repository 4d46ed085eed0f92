// A script: the statement splitter over the whole text, then every directive
// line through the pair reader and the spec readers it would reach; and the
// script read from its file as a stream, from a buffer of a few bytes, which
// must split as its whole text does.
#include <string>
#include <vector>

#include "compare/datacomp_options.h"
#include "core/files.h"
#include "core/script_stream.h"
#include "fuzz_input.h"
#include "loader/load_spec.h"
#include "output/export_spec.h"
#include "pivot/pivot_options.h"
#include "script/directive_table.h"
#include "sqltext/stmt_splitter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyx;
    const std::string text = fuzz::as_text(data, size);
    stmt_cursor cursor;
    cursor.text = text;
    for (int guard = 0; cursor.more() && guard <= static_cast<int>(size) + 1; ++guard) {
        cursor.first_line = 0;
        const std::string stmt = get_next_sql_stmt(cursor);
        if (!cursor.is_directive || stmt.size() < 5) continue;
        const std::string body = stmt.substr(5);
        const std::size_t comma = body.find(',');
        const std::string parms = comma == std::string::npos ? "" : body.substr(comma + 1);
        for (int fn = 1; fn <= directive_count; ++fn) {
            std::vector<directive_pair> pairs;
            read_directive_pairs(static_cast<directive_fn>(fn), "F", parms, pairs);
        }
        export_set_options(stmt);
        load_set_options(stmt);
        datacomp_set_options(stmt);
        pivot_load_options(stmt);
    }
    const std::string whole = script_text_of(text);
    stmt_cursor a;
    a.text = whole;
    script_stream stream(1 + (size > 0 ? data[0] % 8 : 0));
    if (!stream.open(fuzz::as_file(data, size, ".sql")).empty()) std::abort();
    if (stream.holds_nul() != (whole.find('\0') != std::string::npos)) std::abort();
    stmt_cursor b;
    b.stream = &stream;
    for (std::size_t guard = 0; (a.more() || b.more()) && guard <= whole.size() + 2; ++guard) {
        a.first_line = b.first_line = 0;
        const std::string x = get_next_sql_stmt(a), y = get_next_sql_stmt(b);
        if (x != y || a.first_line != b.first_line || a.line_no != b.line_no ||
            a.is_directive != b.is_directive || a.open_kind != b.open_kind ||
            a.open_line != b.open_line || a.more() != b.more())
            std::abort();
    }
    if (!stream.error().empty()) std::abort();
    return 0;
}
