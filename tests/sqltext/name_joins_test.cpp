// Statements name objects through the naming functions only: no source file
// joins SQL text that names a table (after FROM, INTO, UPDATE, JOIN, TABLE,
// VIEW) with a text that holds a name as the user reads it. A name becomes
// SQL text through sql_object_name (its parts as the database holds them),
// quote_raw_name, quote_name or quote_typed_table; a variable that already
// holds such SQL text says so in its name (ending in "_sql", or qualname),
// or takes its value from one of those functions where it is set.
//
// The check reads the source tree (src/ beside the test fixtures) and, on a
// table of small texts, shows which joins it takes for pasted names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vyx {
namespace {

namespace fs = std::filesystem;

const std::set<std::string> naming_functions = {
    "sql_object_name", "select_all_sql", "quote_raw_name", "quote_name", "quote_typed_table"};

// The last part of an operand: "x_.qual_" gives "qual_", "cols[i]" "cols".
std::string last_part(const std::string& operand) {
    std::string s = operand.substr(0, operand.find('['));
    const std::size_t dot = s.find_last_of(".>");
    return dot == std::string::npos ? s : s.substr(dot + 1);
}

bool is_member(const std::string& operand) {
    const std::string last = last_part(operand);
    return operand.find('.') != std::string::npos || operand.find("->") != std::string::npos ||
           (!last.empty() && last.back() == '_');
}

// A literal that is SQL and ends where a table's name follows: it starts
// with a statement's verb (or a parenthesis and one), or is a bare " from "
// style keyword between blanks.
bool names_a_table_next(const std::string& literal) {
    static const std::regex ends(R"((^|[^A-Za-z_])(from|into|update|join|table|view)\s*$)",
                                 std::regex::icase);
    static const std::regex verb(
        R"(^\s*\(?\s*(select|insert|update|delete|create|drop|alter|truncate|show|comment on|lock|with)\b)",
        std::regex::icase);
    static const std::regex keyword(R"(^\s*(from|into|join)\s+$)", std::regex::icase);
    // "Select table to load into ": a sentence, not a SELECT (whose table
    // follows FROM or JOIN).
    static const std::regex select_first(R"(^\s*\(?\s*select\b)", std::regex::icase);
    static const std::regex select_ends(R"((^|[^A-Za-z_])(from|join)\s*$)", std::regex::icase);
    if (std::regex_search(literal, select_first) && !std::regex_search(literal, select_ends))
        return false;
    return std::regex_search(literal, ends) &&
           (std::regex_search(literal, verb) || std::regex_match(literal, keyword));
}

bool is_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The function called by the text that follows "name =" on the line, or
// "" (not an assignment of name, or not a call).
std::string assigned_call(const std::string& line, const std::string& name) {
    for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at > 0 && is_word_char(line[at - 1])) ||
            (end < line.size() && is_word_char(line[end])))
            continue;
        std::size_t k = line.find_first_not_of(" \t", end);
        if (k == std::string::npos || line[k] != '=' || (k + 1 < line.size() && line[k + 1] == '='))
            continue;
        k = line.find_first_not_of(" \t", k + 1);
        std::size_t e = k;
        while (e != std::string::npos && e < line.size() && is_word_char(line[e])) ++e;
        if (k == std::string::npos || e == k) return "-";
        const std::size_t paren = line.find_first_not_of(" \t", e);
        return paren != std::string::npos && line[paren] == '(' ? line.substr(k, e - k) : "-";
    }
    return "";
}

// Every assignment of the member name anywhere in the tree is from a
// naming function (and there is one).
class member_values {
  public:
    explicit member_values(const std::map<std::string, std::string>& files) {
        for (const auto& [path, text] : files) lines_[path] = lines_of(text);
    }
    bool always_named(const std::string& member) {
        auto [it, fresh] = known_.try_emplace(member, false);
        if (!fresh) return it->second;
        bool seen = false, all = true;
        for (const auto& [path, lines] : lines_)
            for (const std::string& line : lines) {
                const std::string call = assigned_call(line, member);
                if (call.empty()) continue;
                seen = true;
                all = all && naming_functions.count(call) > 0;
            }
        return it->second = seen && all;
    }

  private:
    std::map<std::string, std::vector<std::string>> lines_;
    std::map<std::string, bool> known_;
};

// One join of a string literal with what follows its "+" on a line.
struct literal_join {
    std::string literal;
    std::string operand;  // identifiers joined by "." or "->", with [...]
    bool call = false;    // the operand is called
};

std::vector<literal_join> joins_of(const std::string& line) {
    std::vector<literal_join> out;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
        if (c == '\'') {  // a character literal
            i += (i + 1 < line.size() && line[i + 1] == '\\') ? 4 : 3;
            continue;
        }
        if (c != '"') {
            ++i;
            continue;
        }
        std::string literal;
        std::size_t k = i + 1;
        for (; k < line.size() && line[k] != '"'; ++k) {
            if (line[k] == '\\' && k + 1 < line.size()) literal += line[k++];
            literal += line[k];
        }
        i = k + 1;
        std::size_t p = line.find_first_not_of(" \t", i);
        if (p == std::string::npos || line[p] != '+') continue;
        p = line.find_first_not_of(" \t", p + 1);
        if (p == std::string::npos || !is_word_char(line[p])) continue;
        literal_join j{literal, "", false};
        while (p < line.size()) {
            std::size_t e = p;
            while (e < line.size() && (is_word_char(line[e]) || line.compare(e, 2, "::") == 0))
                e += line.compare(e, 2, "::") == 0 ? 2 : 1;
            j.operand += line.substr(p, e - p);
            p = e;
            if (p < line.size() && line[p] == '[') {
                const std::size_t close = line.find(']', p);
                if (close == std::string::npos) break;
                j.operand += line.substr(p, close + 1 - p);
                p = close + 1;
            }
            if (p < line.size() && line[p] == '.') {
                j.operand += '.';
                ++p;
            } else if (line.compare(p, 2, "->") == 0) {
                j.operand += "->";
                p += 2;
            } else {
                break;
            }
        }
        const std::size_t after = line.find_first_not_of(" \t", p);
        j.call = after != std::string::npos && line[after] == '(';
        out.push_back(j);
    }
    return out;
}

// The joins of one file's text that paste a name into SQL, as
// "line: operand".
std::vector<std::string> pasted_names(const std::string& text, member_values& members) {
    static const std::regex sql_text_name(R"((^|_)sql$|^sql_|qualname$)");
    const std::vector<std::string> lines = lines_of(text);
    std::vector<std::string> found;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        for (const literal_join& j : joins_of(lines[n])) {
            if (!names_a_table_next(j.literal)) continue;
            const std::string last = last_part(j.operand);
            if (j.call) {
                if (naming_functions.count(last)) continue;
            } else if (std::regex_search(last, sql_text_name)) {
                continue;
            } else if (is_member(j.operand)) {
                if (members.always_named(last)) continue;
            } else {
                // A local set from a naming function in the lines before.
                bool named = false;
                for (std::size_t k = n > 80 ? n - 80 : 0; k <= n && !named; ++k)
                    named = naming_functions.count(assigned_call(lines[k], j.operand)) > 0;
                if (named) continue;
            }
            found.push_back(std::to_string(n + 1) + ": " + j.operand);
        }
    }
    return found;
}

std::map<std::string, std::string> read_tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream f(e.path(), std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        files[fs::relative(e.path(), root).generic_string()] = s.str();
    }
    return files;
}

TEST(name_joins, no_source_file_pastes_a_name_into_sql_text) {
    const char* fixtures = std::getenv("VYX_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    const fs::path src = fs::path(fixtures).parent_path().parent_path() / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    const std::map<std::string, std::string> files = read_tree(src);
    member_values members(files);
    std::vector<std::string> found;
    for (const auto& [path, text] : files) {
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".cpp") != 0) continue;
        for (const std::string& f : pasted_names(text, members)) found.push_back(path + ":" + f);
    }
    EXPECT_TRUE(found.empty()) << "SQL text joined with a name that is not quoted for the "
                                  "connection (pass it through sql_object_name, quote_raw_name "
                                  "or quote_typed_table):\n"
                               << testing::PrintToString(found);
}

TEST(name_joins, the_check_takes_a_pasted_name_and_leaves_quoted_ones) {
    struct join_case {
        std::string line;
        bool pasted;
    };
    const std::vector<join_case> cases = {
        {R"c(sql = "Select * from " + s.fullname;)c", true},
        {R"c(out.sql = "Update " + ctx.table + " Set " + sets;)c", true},
        {R"c(return "DELETE FROM " + table + " WHERE " + where;)c", true},
        {R"c(run("select count(*) from " + name);)c", true},
        {R"c(sql = "(select * from " + tname + ")";)c", true},
        {R"c(sql = list + " from " + qualified;)c", true},
        {R"c(sql += "from " + table + ") A ";)c", true},
        {R"c(sql = "insert into " + edit_table + "(" + names + ")";)c", true},
        {R"c(sql = "Select * from " + shown_object_name(dbnum, t);)c", true},
        {R"c(sql = "Select * from " + sql_object_name(dbnum, t);)c", false},
        {R"c(sql = "drop table " + quote_typed_table(dbnum, typed);)c", false},
        {R"c(sql = "Select * from " + table_sql + " where 1 = 0";)c", false},
        {R"c(sql = " from " + colinfo_qualname[slot];)c", false},
        {R"c(msg = "Could not find table " + tname;)c", false},
        {R"c(title = "Table " + name + " does not exist";)c", false},
        {R"c(label = "Select table to load into " + box(cmb);)c", false},
        {R"c(sql = "create view " + std::string(scratch) + " as ";)c", true},
        {R"c(// "Select * from " + table, the contents)c", false},
    };
    const std::map<std::string, std::string> none;
    member_values members(none);
    for (const join_case& c : cases)
        EXPECT_EQ(pasted_names(c.line, members).size(), c.pasted ? 1u : 0u) << c.line;
    // A local set from a naming function a few lines before its join.
    EXPECT_TRUE(pasted_names("const std::string table = sql_object_name(dbnum, o);\n"
                             "return \"UPDATE \" + table + \" SET \" + items;",
                             members)
                    .empty());
    // A member every assignment of which names the object.
    const std::map<std::string, std::string> tree = {
        {"a.cpp", "x_.qual_ = quote_typed_table(dbnum, o.tab);"}, {"b.cpp", "t.table = o.tab;"}};
    member_values set_in_tree(tree);
    EXPECT_TRUE(pasted_names(R"c(sql = "drop table " + x_.qual_;)c", set_in_tree).empty());
    EXPECT_EQ(pasted_names(R"c(sql = "delete from " + t.table;)c", set_in_tree).size(), 1u);
}

}  // namespace
}  // namespace vyx
