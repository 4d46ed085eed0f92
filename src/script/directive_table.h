#pragma once
// The directive table: the twenty functions a "--vyx" line may name, with
// their parameter names and the mandatory ones, and the parsed form of one
// directive that the interpreter hands to a function's handler.
//
// A directive is "--vyx" followed by the function name, then optionally a
// comma and comma-separated key=value pairs. Names, keys and keyword values
// are looked up with list_index: any case, but not trimmed.
//
// A key that names a table or columns (LOAD's TAB, FROMTAB, TABCOLS and PK,
// DATACOMP's TAB1, TAB2, PK1, PK2, COLS1 and COLS2, EXPORT's INSERT_TAB and
// COLNAMES) takes each name either in double quotes, the name exactly with
// each quote inside doubled, or as a statement writes it ([schema.]name,
// the letter case left to the DBMS, parts also in its identifier quotes).
// The value keeps its quotes until quote_typed_table or quote_name makes it
// the identifier (output/spec_text.h, key_rule; data/help/batch.html).
//
// UI thread only: reading the pairs uses the shared splitter, which lets
// window events run.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "compare/datacomp_options.h"
#include "core/status_text.h"
#include "exec/data_window.h"
#include "exec/parm_lists.h"
#include "exec/statement_answers.h"
#include "loader/load_options.h"
#include "output/export_options.h"

namespace vyx {

// Function numbers, in the order of the function list.
enum class directive_fn {
    output = 1,
    connect,
    queryinfo,
    parms,
    use,
    compschema,
    startup,
    options,
    include,
    queryparm,
    setparm,
    load,
    datacomp,
    export_,
    tran,
    disconnect,
    closexl,
    layout,
    renamebutt,
    closexlfile,
};

struct directive_def {
    const char* name;
    // Comma-joined parameter names; "" for the functions whose line a spec
    // reader takes (OUTPUT, LOAD, DATACOMP, EXPORT) and those without any.
    const char* parms;
    // "Y" (mandatory) or "N" per parameter position; positions past the
    // mask are optional.
    const char* mask;
};

inline constexpr int directive_count = 20;
// Entry i - 1 describes function i.
extern const std::array<directive_def, directive_count> directive_table;

inline const std::string directive_function_list =
    "OUTPUT,CONNECT,QUERYINFO,PARMS,USE,COMPSCHEMA,STARTUP,OPTIONS,INCLUDE,QUERYPARM,SETPARM,"
    "LOAD,DATACOMP,EXPORT,TRAN,DISCONNECT,CLOSEXL,LAYOUT,RENAMEBUTT,CLOSEXLFILE";

// At most this many pairs are read from one directive; further pairs are
// dropped.
inline constexpr int max_directive_pairs = 25;

const directive_def& directive_info(directive_fn fn);

// The 1-based position of the first of at most 25 trimmed comma-separated
// items of list that equals word ignoring case; 0 when none.
int list_index(const std::string& list, const std::string& word);

// The text " invalid. Specify one of: " + list after what + the value in
// capitals, as the handlers word a keyword value that is not in its list.
std::string invalid_choice(const std::string& what, const std::string& value,
                           const std::string& list);

// One key=value pair: the position of its key in the function's parameter
// list, and its value (enclosing double quotes removed).
struct directive_pair {
    int parm = 0;
    // Without one enclosing pair of double quotes.
    std::string value;
    // As the line holds it, quotes and all (for the keys that take names).
    std::string written;
};

// One directive on its way to its handler. The handler reads the pairs in
// the order written (a key given twice takes its last value) and writes
// dbnum_out (CONNECT, USE), msg (LOAD) and ok (DATACOMP).
struct directive_call {
    directive_fn fn = directive_fn::queryinfo;
    std::string name;  // the function name in capitals
    std::string text;  // the whole directive line, without its trailing ";"
    std::vector<directive_pair> pairs;
    // LOAD and DATACOMP: the options their spec line gives.
    load_options load;
    datacomp_options datacomp;
    // OUTPUT and EXPORT: the options their spec line gives; export_set_up
    // (out) when the caller's next results export with them: the spec was
    // read (also when reading or the file check failed: options.refused
    // then says why the check failed), and not a batchonly one outside batch.
    export_options exports;
    bool export_set_up = false;
    // INCLUDE (out): the script file the caller runs after the directive.
    std::string include_file;
    // LAYOUT (out): the grid layout file for the caller's next result
    // window; "" when the directive cleared it.
    std::optional<std::string> layout_file;
    // RENAMEBUTT (in): the Data Display window that showed the caller's
    // last result (null: none yet).
    data_window* result_window = nullptr;
    // PARMS (in/out): the caller's presets for its next statement.
    statement_parm_values* parm_presets = nullptr;
    // What the caller's statements answered ($result(n), $parm(n)); never
    // null in a handler.
    const statement_answers* answers = nullptr;
    int dbnum = 0;      // the script's current connection
    int dbnum_out = 0;  // a connection a handler opened or selected (0: none)
    std::string msg;
    bool ok = true;
    status_text* status = nullptr;
    abort_button abort;
};

// Splits the parameter text of fn into pairs and checks every key and the
// mandatory parameters. Returns "" or the error text.
std::string read_directive_pairs(directive_fn fn, const std::string& name,
                                 const std::string& parm_text, std::vector<directive_pair>& pairs);

}  // namespace vyx
