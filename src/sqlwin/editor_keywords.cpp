/*
 * Sets up and reads the word lists and token styles that the SQL editors use. sv_init_syntax has
 * to run first: it fills in the three shared file paths, creates the keyword files when the main
 * one is missing, and stores any style value not yet present. read_keyword_file writes through
 * those same paths, so it depends on them being set. Styles go through the settings under keys
 * built from the class name, and the saving, reading and start-up code must all build these keys
 * alike.
 */
#include "sqlwin/editor_keywords.h"

#include <exception>
#include <stdexcept>

#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/text_lines.h"
#include "platform/system.h"

namespace vyx {
namespace {

// Indexed by the token_class value, so the order must match the enum and default_styles. The names
// also begin the settings keys, as in "Comment_ForeColor"; renaming one would leave the styles
// already stored under the old name unread.
const char* const class_names[token_class_count] = {"Normal",  "Comment",  "String",  "Number",
                                                    "Keyword", "Keyword2", "Keyword3"};

// The defaults, in class order.
const token_style default_styles[token_class_count] = {
    {0xFF000000u, 0xFFFFFF, false, false},  // Normal
    {0x009900, 0xFFFFFF, true, true},       // Comment
    {0x000099, 0xCCFFFF, false, false},     // String
    {0x3300CC, 0xFFF0F0, false, false},     // Number
    {0x990000, 0xFFFFFF, true, false},      // Keyword
    {0x000000, 0xF3F3F3, true, false},      // Keyword2
    {0x996633, 0xF7F7F7, true, false},      // Keyword3
};

// The colours live in a section of their own ("Syntax" twice), the flags
// in "Syntax".
const std::string colour_section = "SyntaxSyntax";
const std::string flag_section = "Syntax";

// Every word gets a line end, the last one too; an empty list gives an empty text.
std::string lines_text(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += w + "\r\n";
    return text;
}

// A failed write is only traced and the caller carries on. During start-up, a file that is still
// absent then shows up as a false flag in sv_init_syntax.
void write_words(const std::string& path, const std::vector<std::string>& words) {
    std::string err = write_file(path, lines_text(words), new_file_for::program);
    if (!err.empty()) trace_error("sv_init_syntax", err);
}

// Returns the shared path variable itself, which is empty until sv_init_syntax assigns it. Any
// number other than 1 or 2 means the third file.
const std::string& file_of(int list) {
    return list == 1 ? keywords_file : list == 2 ? keywords2_file : keywords3_file;
}

}  // namespace

// There is no range check: c must be one of the seven enum values, since it indexes the array
// directly.
const char* token_class_name(token_class c) {
    return class_names[static_cast<int>(c)];
}

std::string keyword_folder() {
    return appdata_dir.empty() ? get_appdata_dir() : appdata_dir;
}

// The lists are built on the first call and live until the program ends, so callers may keep the
// reference. Any number other than 1 or 2 returns the data types.
const std::vector<std::string>& builtin_keywords(int list) {
    static const std::vector<std::string> words = {
        "ADD",       "ALL",     "ALTER",       "AND",        "ANY",      "AS",        "ASC",
        "BEGIN",     "BETWEEN", "BY",          "CALL",       "CASCADE",  "CASE",      "CHECK",
        "COLUMN",    "COMMENT", "COMMIT",      "CONSTRAINT", "CREATE",   "CROSS",     "CURSOR",
        "DATABASE",  "DECLARE", "DEFAULT",     "DELETE",     "DESC",     "DISTINCT",  "DROP",
        "ELSE",      "END",     "ESCAPE",      "EXCEPT",     "EXEC",     "EXECUTE",   "EXISTS",
        "EXPLAIN",   "FETCH",   "FIRST",       "FOR",        "FOREIGN",  "FROM",      "FULL",
        "FUNCTION",  "GRANT",   "GROUP",       "HAVING",     "IF",       "IN",        "INDEX",
        "INNER",     "INSERT",  "INTERSECT",   "INTO",       "IS",       "JOIN",      "KEY",
        "LEFT",      "LIKE",    "LIMIT",       "MERGE",      "MINUS",    "NATURAL",   "NEXT",
        "NOT",       "NULL",    "OF",          "OFFSET",     "ON",       "ONLY",      "OR",
        "ORDER",     "OUTER",   "OVER",        "PARTITION",  "PRIMARY",  "PROCEDURE", "REFERENCES",
        "RETURNING", "REVOKE",  "RIGHT",       "ROLLBACK",   "ROW",      "ROWS",      "SAVEPOINT",
        "SCHEMA",    "SELECT",  "SEQUENCE",    "SET",        "SOME",     "TABLE",     "THEN",
        "TO",        "TOP",     "TRANSACTION", "TRIGGER",    "TRUNCATE", "UNION",     "UNIQUE",
        "UPDATE",    "USING",   "VALUES",      "VIEW",       "WHEN",     "WHERE",     "WITH"};
    static const std::vector<std::string> functions = {
        "ABS",          "AVG",      "CAST",     "CEILING",      "CHAR_LENGTH",  "COALESCE",
        "CONCAT",       "CONVERT",  "COUNT",    "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
        "CURRENT_USER", "DATEADD",  "DATEDIFF", "DECODE",       "DENSE_RANK",   "EXTRACT",
        "FLOOR",        "GREATEST", "IFNULL",   "INSTR",        "LAG",          "LEAD",
        "LEAST",        "LENGTH",   "LOWER",    "LPAD",         "LTRIM",        "MAX",
        "MIN",          "MOD",      "NOW",      "NULLIF",       "NVL",          "POSITION",
        "POWER",        "RANK",     "REPLACE",  "ROUND",        "ROW_NUMBER",   "RPAD",
        "RTRIM",        "SIGN",     "SQRT",     "SUBSTR",       "SUBSTRING",    "SUM",
        "SYSDATE",      "TO_CHAR",  "TO_DATE",  "TO_NUMBER",    "TRIM",         "TRUNC",
        "UPPER",        "USER"};
    static const std::vector<std::string> types = {
        "BIGINT",    "BINARY",    "BIT",      "BLOB",     "BOOLEAN",   "BYTEA",     "CHAR",
        "CHARACTER", "CLOB",      "DATE",     "DATETIME", "DEC",       "DECIMAL",   "DOUBLE",
        "FLOAT",     "INT",       "INTEGER",  "INTERVAL", "LONG",      "MONEY",     "NCHAR",
        "NCLOB",     "NUMBER",    "NUMERIC",  "NVARCHAR", "NVARCHAR2", "PRECISION", "RAW",
        "REAL",      "SERIAL",    "SMALLINT", "TEXT",     "TIME",      "TIMESTAMP", "TINYINT",
        "UUID",      "VARBINARY", "VARCHAR",  "VARCHAR2", "XML"};
    return list == 1 ? words : list == 2 ? functions : types;
}

void read_keyword_file(const std::string& ini_path) {
    if (!fileexists(ini_path)) return;
    try {
        read_outcome r = read_file(ini_path);
        // Thrown to the handler below, so a failed read is reported like any other exception and
        // none of the keyword files is written.
        if (!r.ok()) throw std::runtime_error(r.error);
        // Slot 0 stays empty so that the section number can serve directly as the index.
        std::vector<std::string> lists[4];
        int section = 0;
        for (const std::string& line : text_lines(r.text)) {
            // Headers must match exactly, including case and surrounding spaces. Lines before the
            // first header are dropped because section is still 0. For example, "[Keywords2]"
            // followed by " ABS " and a blank line leaves just "ABS" in lists[2].
            if (line == "[Keywords]") {
                section = 1;
            } else if (line == "[Keywords2]") {
                section = 2;
            } else if (line == "[Keywords3]") {
                section = 3;
            } else if (section > 0 && !trim(line).empty()) {
                lists[section].push_back(trim(line));
            }
        }
        // "keywords.txt" is made even without a [Keywords] section; the
        // others only when their section has a line.
        write_words(file_of(1), lists[1]);
        for (int list = 2; list <= 3; ++list)
            if (!lists[list].empty()) write_words(file_of(list), lists[list]);
    } catch (const std::exception& e) {
        report_error("read_keyword_file", e);
    }
}

void sv_init_syntax() {
    const std::string folder = keyword_folder();
    make_directory(folder);
    // The paths must be set before anything is written, because both ways of creating the files
    // below look them up through file_of.
    keywords_file = folder + "/keywords.txt";
    keywords2_file = folder + "/keywords2.txt";
    keywords3_file = folder + "/keywords3.txt";
    // Only the first file decides whether the lists are created. If keywords2.txt alone is missing
    // it is not made again, and its flag below becomes false. If keywords.txt is missing, the
    // other two may be overwritten as well.
    if (!fileexists(keywords_file)) {
        const std::string ini = platform::program_dir() + "/vyx.ini";
        // When the ini file exists, the built-in lists are not used at all, not even for sections
        // it lacks. If reading it fails, keywords.txt remains absent and the next start tries
        // again.
        if (fileexists(ini)) {
            read_keyword_file(ini);
        } else {
            for (int list = 1; list <= 3; ++list)
                write_words(file_of(list), builtin_keywords(list));
        }
    }
    // Tested after the writing above, so the flags tell what is really on disk, not what was
    // attempted.
    keywords_file_ok = fileexists(keywords_file);
    keywords2_file_ok = fileexists(keywords2_file);
    keywords3_file_ok = fileexists(keywords3_file);
    // A first start writes every style; a later one puts back any that went
    // missing and leaves the rest as the user set them.
    for (int i = 0; i < token_class_count; ++i) {
        const std::string name = token_class_name(static_cast<token_class>(i));
        const token_style& d = default_styles[i];
        // Tests whether a value is stored, not whether it is nonzero: a stored colour of 0, black,
        // counts as present and is kept.
        if (!get_setting_dword(app_name, colour_section, name + "_ForeColor"))
            save_setting_dword(app_name, colour_section, name + "_ForeColor", d.fore);
        if (!get_setting_dword(app_name, colour_section, name + "_BackColor"))
            save_setting_dword(app_name, colour_section, name + "_BackColor", d.back);
        // "?" is the fallback answer for a missing entry, which keeps it apart from a stored "n".
        // Each of the four values is tested alone, so a style with only its bold flag missing gets
        // just that one back.
        if (Get_Setting(app_name, flag_section, name + "_Bold", "?") == "?")
            Save_Setting(app_name, flag_section, name + "_Bold", d.bold ? "y" : "n");
        if (Get_Setting(app_name, flag_section, name + "_Italic", "?") == "?")
            Save_Setting(app_name, flag_section, name + "_Italic", d.italic ? "y" : "n");
    }
}

std::vector<std::string> read_keyword_words(const std::string& path) {
    std::vector<std::string> words;
    if (!fileexists(path)) return words;
    for (const std::string& line : text_lines(read_file(path).text)) {
        // Only the ends are trimmed, so a phrase with inner spaces stays one entry. File order and
        // duplicates are kept.
        const std::string word = trim(line);
        if (!word.empty()) words.push_back(word);
    }
    return words;
}

token_style default_style(token_class c) {
    return default_styles[static_cast<int>(c)];
}

token_style sv_get_style(token_class c) {
    const std::string name = token_class_name(c);
    token_style s;
    // A missing value leaves the token_style member initialiser in place, not the entry from
    // default_styles: without a stored foreground, Comment reads as 0 rather than 0x009900.
    // Start-up stores the missing values, so this matters mainly before sv_init_syntax has run.
    if (auto v = get_setting_dword(app_name, colour_section, name + "_ForeColor")) s.fore = *v;
    if (auto v = get_setting_dword(app_name, colour_section, name + "_BackColor")) s.back = *v;
    // "Y" and "y" both count as set; any other stored text reads as false.
    s.bold = iequals(Get_Setting(app_name, flag_section, name + "_Bold", "n"), "y");
    s.italic = iequals(Get_Setting(app_name, flag_section, name + "_Italic", "n"), "y");
    return s;
}

void sv_save_color(token_class c, const token_style& style) {
    const std::string name = token_class_name(c);
    save_setting_dword(app_name, colour_section, name + "_ForeColor", style.fore);
    save_setting_dword(app_name, colour_section, name + "_BackColor", style.back);
    Save_Setting(app_name, flag_section, name + "_Bold", style.bold ? "y" : "n");
    Save_Setting(app_name, flag_section, name + "_Italic", style.italic ? "y" : "n");
}

// Overwrites whatever the user has stored, unlike sv_init_syntax, which fills in only the missing
// values.
void sv_save_default_colors() {
    for (int i = 0; i < token_class_count; ++i)
        sv_save_color(static_cast<token_class>(i), default_styles[i]);
}

}  // namespace vyx
