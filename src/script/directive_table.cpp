/*
 * Turns the parameter text of a directive into numbered pairs, refusing unknown keys and absent
 * mandatory ones. The table gives each function its key list and mask; read_directive_pairs finds
 * each key with list_index, stores the 1-based position in the pair and clears that position in
 * its own copy of the mask. What is still marked at the end is missing. Errors come back as text,
 * with "" for success.
 */
#include "script/directive_table.h"

#include "core/splitters.h"
#include "core/text_basics.h"
#include "core/text_scan.h"

namespace vyx {

namespace {

// The trimmed items of a comma-separated list, at most 25.
std::vector<std::string> list_items(const std::string& list) {
    std::vector<std::string> items;
    std::size_t pos = 1;
    bool at_end = false;
    while (!at_end && pos <= list.size() && items.size() < max_directive_pairs)
        items.push_back(get_line(list, ",", pos, at_end, true));
    return items;
}

}  // namespace

// Rows stand in directive_fn order, and the keys of a row in the order its handler numbers them:
// PWD is third for QUERYPARM because q_pwd is 3. Reordering either sends values to the wrong
// function or key.
const std::array<directive_def, directive_count> directive_table = {{
    {"OUTPUT", "", ""},
    {"CONNECT", "CONN,DBS,USER,PWD,EPWD,DATABASE,PROMPT,CONNECTAS", "NNNNNNNN"},
    {"QUERYINFO", "", ""},
    {"PARMS", "PARMNO,VALUE,DTYPE,PTYPE", "YNNN"},
    {"USE", "DBS", "Y"},
    {"COMPSCHEMA",
     "DBS1,SCHEMA1,OBJECT1,DBS2,SCHEMA2,OBJECT2,DBNAME2,FILTER,METHOD,COLMETHOD,FILE,FILEMODE,"
     "REPORT",
     "YNNYNNNNNNYN"},
    {"STARTUP", "MODE,RETURNAPP,INFILE,OUTFILE", "YNNNN"},
    {"OPTIONS", "SDELIM,STOPONERROR,DEBUG,LOBDIR,UR,DATEFORMAT,TIMEFORMAT,SETEXITCODE", "NNNNN"},
    {"INCLUDE", "FILE,NOTFOUNDERROR", "YN"},
    {"QUERYPARM", "PARM,DESC,PWD,SELECT,VALUE", "YNNNN"},
    {"SETPARM", "PARM,VALUE", "YYN"},
    {"LOAD", "", ""},
    {"DATACOMP", "", ""},
    {"EXPORT", "", ""},
    {"TRAN", "MODE", "Y"},
    {"DISCONNECT", "DBS", "Y"},
    {"CLOSEXL", "", ""},
    {"LAYOUT", "FILE", "Y"},
    {"RENAMEBUTT", "NAME", "Y"},
    {"CLOSEXLFILE", "FILE", "Y"},
}};

const directive_def& directive_info(directive_fn fn) {
    return directive_table[static_cast<size_t>(fn) - 1];
}

int list_index(const std::string& list, const std::string& word) {
    std::vector<std::string> items = list_items(list);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (iequals(items[i], word)) return static_cast<int>(i) + 1;
    return 0;
}

std::string invalid_choice(const std::string& what, const std::string& value,
                           const std::string& list) {
    return what + to_upper(value) + " invalid. Specify one of: " + list;
}

std::string read_directive_pairs(directive_fn fn, const std::string& name,
                                 const std::string& parm_text, std::vector<directive_pair>& pairs) {
    const directive_def& def = directive_info(fn);
    const std::string list = def.parms;
    // The added N's cover every position list_index can return, so a mask shorter than its key
    // list, as for OPTIONS, or an empty one is never indexed past its end.
    std::string mask = std::string(def.mask) + std::string(max_directive_pairs, 'N');
    pairs.clear();
    std::vector<std::string> items;
    // A lone quote (O'Brien) is part of its value and hides no comma.
    int n = parm_text.empty() ? 0
                              : split_simple(mark_lone_quotes(parm_text), ",", max_directive_pairs,
                                             items, true, false, true, true);
    for (int i = 1; i <= n; ++i) {
        std::string key, value;
        const std::string item = unmark_lone_quotes(items[static_cast<size_t>(i)]);
        split_keyval(item, "=", key, value, true);
        int parm = list_index(list, key);
        if (parm == 0)
            return "Parameter " + to_upper(key) + " of function " + name +
                   " is invalid. Specify one of: " + list;
        // Naming the key is enough, even with an empty value. A repeated key adds a second pair.
        mask[static_cast<size_t>(parm) - 1] = 'N';
        pairs.push_back({parm, value, key.size() < item.size() ? item.substr(key.size() + 1) : ""});
    }
    std::vector<std::string> names = list_items(list);
    // PARMS with only VALUE=5 clears position 2 and leaves the Y at position 1, so the error names
    // PARMNO.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (mask[i] == 'Y')
            return "Parameter " + names[i] + " of function " + name +
                   " is mandatory, but not given";
    return "";
}

}  // namespace vyx
