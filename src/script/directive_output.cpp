// The directives that hand work to other subsystems: OUTPUT and EXPORT
// (the next result to a file), LOAD, DATACOMP and COMPSCHEMA.
#include <stdexcept>
#include <utility>
#include <vector>

#include "compare/compschema.h"
#include "compare/data_compare.h"
#include "compare/datacomp_options.h"
#include "core/batch_log.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/files.h"
#include "core/names.h"
#include "core/output_guard.h"
#include "core/splitters.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "loader/load_options.h"
#include "loader/load_run.h"
#include "output/export_files.h"
#include "output/export_options.h"
#include "script/directive_handlers.h"

namespace vyx {
namespace {

enum compschema_parm {
    c_dbs1 = 1,
    c_schema1,
    c_object1,
    c_dbs2,
    c_schema2,
    c_object2,
    c_dbname2,
    c_filter,
    c_method,
    c_colmethod,
    c_file,
    c_filemode,
    c_report
};

constexpr int max_load_columns = 1000;

// The items of a comma list, not split inside quotes (or parentheses).
std::vector<std::string> split_list(const std::string& text, bool skip_parens) {
    std::vector<std::string> items;
    int n = split_simple(text, ",", max_load_columns, items, true, false, true, skip_parens);
    items.resize(static_cast<std::size_t>(n) + 1);
    return items;
}

using compare_request = schema_compare_request;

// COMPSCHEMA pairs that are stored as written. A schema is a name (see
// directive_table.h): in double quotes it is the name exactly, each doubled
// quote inside one quote.
struct text_key {
    int parm;
    std::string& (*field)(compare_request& q);
    bool names = false;
};
const text_key text_keys[] = {
    {c_schema1, [](compare_request& q) -> std::string& { return q.side1.schema; }, true},
    {c_schema2, [](compare_request& q) -> std::string& { return q.side2.schema; }, true},
    {c_object1, [](compare_request& q) -> std::string& { return q.side1.object; }},
    {c_object2, [](compare_request& q) -> std::string& { return q.side2.object; }},
    {c_dbname2, [](compare_request& q) -> std::string& { return q.side2.database; }},
    {c_filter, [](compare_request& q) -> std::string& { return q.side1.filter; }},
    {c_file, [](compare_request& q) -> std::string& { return q.report_file; }},
};

// COMPSCHEMA pairs whose value is a keyword of a list: the flag is set when
// the value is the keyword at position flag_at. what (with the value, in
// capitals when upper) begins the refusal of any other value.
struct choice_key {
    int parm;
    std::string list;
    std::string what;
    bool upper;
    bool compare_request::*flag;
    int flag_at;
};
const choice_key choice_keys[] = {
    {c_method, "FAST,FULL", "Compare method ", true, &compare_request::full, 2},
    {c_colmethod, "COLNO,NAME", "Column compare method ", false, &compare_request::by_col_number,
     1},
    {c_filemode, "APPEND,REPLACE", "File mode ", false, &compare_request::replace, 2},
    {c_report, "ALL,DIFF", "Reporte ", false, &compare_request::report_all, 1},
};

}  // namespace

std::string directive_output(directive_call& call) {
    if (call.exports.batchonly && !batch_mode) {
        call.export_set_up = false;
        return "";
    }
    std::string err = check_export_file(call.exports, false);
    // Refused: the file stays as it is, and so does every file this
    // directive's exports would have written.
    call.exports.refused = err;
    export_opts.refused = err;
    return err;
}

load_target_columns load_directive_columns(const load_options& o) {
    load_target_columns out;
    out.types = split_list(o.tabcols_types, true);
    out.lengths.assign(out.types.size(), 100);
    out.lengths[0] = 0;
    std::vector<std::string> given = split_list(o.tabcols_lens, false);
    for (std::size_t i = 1; i < out.types.size() && i < given.size(); ++i) {
        if (!is_numeric_text(given[i]))
            throw std::invalid_argument("column length " + given[i] + " is not a number");
        out.lengths[i] = static_cast<std::int32_t>(val_int(given[i]));
    }
    return out;
}

std::string load_directive_answer(const load_result& r, std::string& msg) {
    msg = r.message;
    if (r.msg_style != msg_icon::error && r.setup_done) return "";
    return r.message.empty() ? "Error during load" : r.message;
}

std::string directive_load(directive_call& call) {
    const load_target_columns cols = load_directive_columns(call.load);
    // The script of literal statements goes to the default folder.
    const load_result r = run_load(call.load, call.status, call.abort, cols.lengths, cols.types);
    return load_directive_answer(r, call.msg);
}

std::string datacomp_directive_text(const datacomp_options& o, const dc_outcome& r) {
    std::string text = r.text;
    // A failed or aborted compare has written no script and no difference
    // file: no line claims one.
    if (r.rc == 0) {
        if (o.rpt) text += "\r\nCompare report has been written to " + o.rptfile;
        if (o.genscript != 0 && file_len(o.genfile[script_all]) > 0)
            text += "\r\nResync script has been written to " + o.genfile[script_all];
        if (!o.diff_file_in.empty())
            text += "\r\nDifference file has been written to " + o.diff_file;
    }
    return text;
}

std::string directive_datacomp(directive_call& call) {
    // Every failure and abort fails the directive.
    // A key's TO_DATE follows the last load's choice.
    const dc_outcome r = datacomp_batch_run(call.datacomp, user_compare_options(), call.status,
                                            call.abort, load_opts.todate);
    const std::string text = datacomp_directive_text(call.datacomp, r);
    if (batch_mode) write_batch_log(text, "");
    call.ok = r.rc == 0;
    call.msg = text;
    return text;
}

std::string read_compschema_request(const directive_call& call, schema_compare_request& q) {
    q = schema_compare_request{};
    for (const directive_pair& p : call.pairs) {
        if (p.parm == c_dbs1 || p.parm == c_dbs2) {
            const int dbnum = find_dbs(p.value);
            if (dbnum == 0) return "Dbs " + p.value + " not found";
            (p.parm == c_dbs1 ? q.side1 : q.side2).dbnum = dbnum;
        }
        for (const text_key& k : text_keys)
            if (k.parm == p.parm)
                k.field(q) = k.names ? unquote_ident(0, trim(p.written)) : p.value;
        for (const choice_key& k : choice_keys) {
            if (k.parm != p.parm) continue;
            const int pos = list_index(k.list, p.value);
            if (pos == 0)
                return k.what + (k.upper ? to_upper(p.value) : p.value) +
                       " invalid. Specify one of: " + k.list;
            q.*k.flag = pos == k.flag_at;
        }
    }
    for (auto [side, key] : {std::pair{&q.side1, " Parameter SCHEMA1 must be given"},
                             std::pair{&q.side2, " Parameter SCHEMA2 must be given"}}) {
        if (!conn_in_use(side->dbnum) || conns[side->dbnum].schema_term.empty())
            side->schema.clear();
        else if (side->schema.empty())
            return key;
    }
    if (q.side2.object.empty()) q.side2.object = q.side1.object;
    return output_clash({{"report file", q.report_file}}, batch_job_files());
}

std::string directive_compschema(directive_call& call) {
    schema_compare_request q;
    if (std::string why = read_compschema_request(call, q); !why.empty()) return why;
    return run_schema_compare(q);
}

}  // namespace vyx
