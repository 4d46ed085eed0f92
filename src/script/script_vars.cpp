/*
 * Replaces the variables in a script text in a fixed order: the $result(, $parm( and $env(
 * references, then one name in angle brackets, and last a whole text that is a parenthesised
 * select, which is run as a query. Each step works on the output of the one before, so a value put
 * in early can supply part of a later reference. Each kind is replaced at most once per call.
 */
#include "script/script_vars.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/conn_table.h"
#include "core/general.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "exec/query_runners.h"
#include "odbc/parameters.h"
#include "script/batch_state.h"

namespace vyx {
namespace {

// Case-insensitive search of an ASCII prefix.
std::size_t find_ci(const std::string& text, const std::string& what) {
    // The position found in the lowered copy is used on the original text, so lowering must not
    // change the byte length.
    return to_lower(text).find(to_lower(what));
}

// Replaces the first "prefix(argument)" by value_of(argument). True when the
// prefix was met.
template <typename Fn>
bool replace_call(std::string& text, const std::string& prefix, Fn value_of) {
    const std::size_t at = find_ci(text, prefix);
    if (at == std::string::npos) return false;
    const std::size_t arg = at + prefix.size();
    const std::size_t close = text.find(')', arg);
    if (close == std::string::npos) {
        // Unclosed: the reference takes the rest of the text.
        text.erase(at);
        return true;
    }
    // For "a$env(X)b", at is 1, arg 6 and close 7: seven characters give way to the value of X.
    // The first ")" ends the argument, so an argument cannot hold one.
    text.replace(at, close + 1 - at, value_of(text.substr(arg, close - arg)));
    return true;
}

// The number in the argument of "$result(" or "$parm(".
long reference_number(const std::string& arg) {
    // Text without a leading number gives 0, which both callers turn into an empty value.
    return std::strtol(trim(arg).c_str(), nullptr, 10);
}

std::string result_value(const std::vector<std::string>& row, const std::string& arg) {
    const long n = reference_number(arg);
    // The number is used directly as the index, so entry 0 cannot be reached: a row of size 3
    // answers 1 and 2.
    if (n < 1 || n > cache_size || static_cast<std::size_t>(n) >= row.size()) return "";
    return row[static_cast<std::size_t>(n)];
}

std::string proc_parm_value(const std::vector<std::string>& parms, const std::string& arg) {
    const long n = reference_number(arg);
    if (n < 1 || static_cast<std::size_t>(n) >= parms.size()) return "";
    return rtrim_blanks(parms[static_cast<std::size_t>(n)]);
}

std::string env_value(const std::string& name) {
    return left_chars(get_env_var(name), 254);
}

// The value of "<name>", or nothing when the name is not a variable.
std::optional<std::string> angle_value(int dbnum, const std::string& name) {
    const int conn = conn_in_use(dbnum) ? dbnum : 0;
    const std::string upper = to_upper(name);
    if (upper == "DATE") return get_current_datetime(conn, "d");
    if (upper == "TIME") return get_current_datetime(conn, "t");
    if (upper == "TIMESTAMP") return get_current_datetime(conn, "s");
    const std::filesystem::path script(script_path);
    if (upper == "SCRIPTNAME") return script.stem().string();
    if (upper == "SCRIPTPATH") {
        const std::string folder = script.parent_path().string();
        return folder.empty() ? get_current_dir() : folder;
    }
    // Tests name rather than upper, so "date(" must be in small letters and the format keeps its
    // case: "date(yyyy)" passes on "yyyy".
    if (name.rfind("date(", 0) == 0 && name.size() > 5 && name.back() == ')')
        return get_current_datetime(conn, "df", name.substr(5, name.size() - 6));
    return std::nullopt;
}

void replace_angle(int dbnum, std::string& text) {
    const std::size_t open = text.find('<');
    if (open == std::string::npos) return;
    const std::size_t close = text.find('>', open + 1);
    if (close == std::string::npos) return;
    std::optional<std::string> value = angle_value(dbnum, text.substr(open + 1, close - open - 1));
    // An unknown name leaves the text as it was, brackets included.
    if (value) text.replace(open, close + 1 - open, *value);
}

// A whole text "(select ...)" becomes the first value of its result.
bool replace_select(int dbnum, std::string& text) {
    const std::string t = trim_blanks(text);
    // The size test comes first because front and back need a non-empty string, and the length
    // below must not wrap around.
    if (t.size() < 2 || t.front() != '(' || t.back() != ')') return false;
    const std::string inside = trim_blanks(t.substr(1, t.size() - 2));
    if (!iequals(inside.substr(0, 6), "select")) return false;
    const query_answer answer = disp_colinfo_array(dbnum, inside, nullptr, {}, false);
    // Without a first value the text stays the select itself.
    if (!answer.has_first()) return false;
    text = answer.cell(1, 1);
    return true;
}

}  // namespace

std::string subst_script_vars(int dbnum, const statement_answers& answers, const std::string& text,
                              bool& replaced) {
    std::string out = text;
    replaced = false;
    // The |= evaluates its right side even when replaced is already true, so no step is skipped.
    replaced |= replace_call(out, "$result(", [&answers](const std::string& arg) {
        return result_value(answers.last_row, arg);
    });
    replaced |= replace_call(out, "$parm(", [&answers](const std::string& arg) {
        return proc_parm_value(answers.returned_parms, arg);
    });
    replaced |= replace_call(out, "$env(", env_value);
    // A "<" in the given text counts as replaced even when no variable follows, as in "a<b".
    if (text.find('<') != std::string::npos) replaced = true;
    replace_angle(dbnum, out);
    // Runs last so that the query has its values: with 7 in entry 2 of the last row, "(select a
    // from t where b=$result(2))" queries for b=7.
    replaced |= replace_select(dbnum, out);
    return rtrim_blanks(out);
}

}  // namespace vyx
