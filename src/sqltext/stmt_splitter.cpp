#include "sqltext/stmt_splitter.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/options.h"
#include "core/script_stream.h"
#include "core/splitters.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "sqltext/sql_scanner.h"

namespace vyx {

namespace {

bool is_word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' ||
           c == '@' || (static_cast<unsigned char>(c) & 0x80);
}

// Where one line ends a statement, and where its "--" comment starts.
struct line_scan {
    std::size_t delim = npos;
    std::size_t delim_len = 0;
    std::size_t comment = npos;
};

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool has_text(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return !is_white(c); });
}

// What the mariadb client's help lists; DELIMITER is a client line of its
// own (is_client_line).
constexpr client_word_command mariadb_word_commands[] = {
    {"?", true},        {"clear", false},    {"connect", true},    {"edit", false},
    {"ego", false},     {"exit", false},     {"go", false},        {"help", true},
    {"nopager", false}, {"notee", false},    {"pager", true},      {"print", false},
    {"prompt", true},   {"quit", false},     {"rehash", false},    {"source", true},
    {"status", false},  {"system", true},    {"tee", true},        {"use", true},
    {"charset", true},  {"warnings", false}, {"nowarning", false},
};

}  // namespace

const client_word_command* mariadb_word_command(std::string_view text) {
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == npos) return nullptr;
    std::size_t e = text.find_first_of(" \t", b);
    if (e == npos) e = text.size();
    const std::string word(text.substr(b, e - b));
    const bool has_argument = has_text(text.substr(e));
    for (const client_word_command& c : mariadb_word_commands)
        if (iequals(word, std::string(c.name)))
            return !has_argument || c.takes_argument ? &c : nullptr;
    return nullptr;
}

delim_mode current_delim_mode() {
    if (delim_slash) return delim_mode::slash_line;
    if (delim_go) return delim_mode::go_line;
    if (sql_delim.empty() || sql_delim == " ") return delim_mode::none;
    return delim_mode::character;
}

namespace {

// The sqlite3 shell's connections (the SQLite3 driver names its DBMS so).
bool is_sqlite(int dbnum) {
    const conn_info* c = conn_of(dbnum);
    return c && iequals(c->dbms_name.substr(0, 6), "SQLite");
}

split_setup read_split_setup(const stmt_cursor& c) {
    split_setup s;
    s.dbnum = c.dbnum;
    s.delimiter = c.delimiter;
    s.client_lines = c.client_lines;
    s.dialect = dialect_of(c.dbnum);
    s.mode = c.delimiter.empty() ? current_delim_mode() : delim_mode::character;
    s.delim = c.delimiter.empty() ? sql_delim : c.delimiter;
    s.semicolons_end = !c.delimiter.empty() && c.delimiter != ";" && dbms_of(c.dbnum) == "Y";
    s.hash_lines = c.client_lines && is_sqlite(c.dbnum);
    s.word_commands = c.client_lines && dbms_of(c.dbnum) == "Y";
    for (const char stop : {'\'', '"', '-', '/'})
        s.plain_stops[static_cast<unsigned char>(stop)] = true;
    if (s.dialect.hash_comments) s.plain_stops['#'] = true;
    if (s.dialect.ident_open != 0)
        s.plain_stops[static_cast<unsigned char>(s.dialect.ident_open)] = true;
    if (!s.delim.empty()) s.plain_stops[static_cast<unsigned char>(s.delim[0])] = true;
    if (s.semicolons_end) s.plain_stops[';'] = true;
    return s;
}

}  // namespace

// One call of get_next_sql_stmt: the statement buffer and the lexical state
// that carries from line to line within the call.
class stmt_reader {
  public:
    explicit stmt_reader(stmt_cursor& c) : c_(c), setup_(setup_of(c, own_setup_)) {}

    std::string run() {
        c_.is_directive = false;
        c_.is_client_command = false;
        c_.kept_as_written = false;
        c_.open_kind = sql_token::blank;
        c_.open_line = 0;
        while (true) {
            std::string_view line = c_.carried_line();
            if (!buf_.empty() || !line.empty()) {
                const bool comment_line = is_comment_line(line);
                if (!(c_.skip_comments && comment_line && !keeps_text())) {
                    if (std::optional<std::string> stmt = process_line(comment_line))
                        return std::move(*stmt);
                }
            }
            if (c_.end_of_input) {
                c_.set_carried_line("");
                buf_.erase(last_text_end(buf_));
                note_open();
                return std::move(buf_);
            }
            ++c_.line_no;
            c_.set_carried_line(c_.editor   ? read_editor_line()
                                : c_.stream ? read_stream_line()
                                            : read_text_line());
        }
    }

  private:
    static std::size_t last_text_end(const std::string& s) {
        std::size_t e = s.size();
        while (e > 0 && is_white(s[e - 1])) --e;
        return e;
    }

    // A comment line: "--" first, or on Oracle "REM " or "@" after blanks;
    // never a directive, and never a line that continues a literal.
    bool is_comment_line(std::string_view line) const {
        if (state_.in_quotes()) return false;
        std::size_t nb = line.find_first_not_of(' ');
        std::size_t k = nb == npos ? line.size() : std::min(line.size(), nb + 5);
        return iscomment(c_.dbnum, std::string(line.substr(0, k)));
    }

    std::optional<std::string> process_line(bool comment_line) {
        std::string_view line = c_.carried_line();
        if (c_.first_line == 0) c_.first_line = c_.line_no;
        if (is_vyx_directive(std::string(line.substr(0, 5)))) {
            if (has_text(buf_)) {
                c_.set_carried_line(std::string(trim_blanks_view(line)));
                note_open();
                return end_statement();
            }
            std::string directive(line);
            c_.set_carried_line("");
            c_.is_directive = true;
            c_.first_line = c_.line_no;
            return directive;
        }
        if (c_.client_lines && !has_text(buf_) && !state_.inside() &&
            (is_client_line(line) ||
             (hash_lines_ && c_.carried_off_ == 0 && line.substr(0, 1) == "#"))) {
            std::string command(trim_blanks_view(line));
            c_.set_carried_line("");
            c_.is_client_command = true;
            c_.first_line = c_.line_no;
            return command;
        }
        if (word_commands_ && !has_text(buf_) && !state_.inside()) {
            // The client ends a word command at its delimiter, else at the
            // end of the line.
            const std::size_t stop =
                delim_.empty() ? line.size() : std::min(line.find(delim_), line.size());
            if (mariadb_word_command(line.substr(0, stop))) {
                std::string command(trim_blanks_view(line.substr(0, stop)));
                c_.first_line = c_.line_no;
                if (stop < line.size())
                    keep_rest(stop + delim_.size());
                else
                    c_.set_carried_line("");
                c_.is_client_command = true;
                return command;
            }
        }
        line_scan s = comment_line ? line_scan{} : scan_line(line);
        if (s.delim != npos) {
            std::string_view before = line.substr(0, s.delim);
            const std::size_t rest = s.delim + std::max<std::size_t>(s.delim_len, 1);
            if (buf_.empty() && c_.carried_off_ == 0 && (has_text(before) || keeps_text()) &&
                line.find_first_not_of(' ', rest) == npos) {
                // A line that is the whole statement (a script's INSERT of
                // one row) becomes the statement: it is not copied.
                buf_ = std::move(c_.carried_);
                buf_.resize(s.delim);
                c_.set_carried_line("");
                return end_statement();
            }
            if (has_text(before) || keeps_text()) append(before);
            keep_rest(rest);
            return end_statement();
        }
        std::string_view keep = line;
        if (c_.skip_comments && s.comment != npos && !keeps_text())
            keep = line.substr(0, s.comment);
        bool was_empty = buf_.empty();
        append(keep);
        if (was_empty) c_.first_line = c_.line_no;
        c_.set_carried_line("");
        // A line end inside quotes is part of the literal or name.
        line_sep_ = state_.in_quotes() ? c_.carried_end_ : "\n";
        return std::nullopt;
    }

    static bool is_client_line(std::string_view line) {
        const std::size_t b = line.find_first_not_of(" \t");
        if (b == npos) return false;
        if (line[b] == '\\' || line[b] == '.') return true;
        // mariadb-dump's first line, a command to the client in a comment
        // that no server runs.
        if (line.substr(b).rfind("/*M!999999\\-", 0) == 0) return true;
        std::string_view word = line.substr(b, 10);
        return word.size() == 10 && (word[0] == 'D' || word[0] == 'd') &&
               iequals(std::string(word.substr(0, 9)), "DELIMITER") &&
               (word[9] == ' ' || word[9] == '\t');
    }

    // Where the line (not a comment line) ends the statement.
    line_scan scan_line(std::string_view line) {
        line_scan s;
        if (line.empty()) return s;
        // A delimiter line counts only outside literals and comments; "go"
        // must stand as a word, so a line such as "goods_id" is SQL.
        const bool open = state_.inside();
        if (!open && mode_ == delim_mode::slash_line && line[0] == '/' &&
            (line.size() < 2 || line[1] != '*')) {
            s.delim = 0;
            s.delim_len = 1;
            return s;
        }
        if (!open && mode_ == delim_mode::go_line && line.size() >= 2 &&
            (line[0] == 'g' || line[0] == 'G') && (line[1] == 'o' || line[1] == 'O') &&
            (line.size() == 2 || !is_word_char(line[2]))) {
            s.delim = 0;
            s.delim_len = 2;
            return s;
        }
        const bool was_inside = state_.inside();
        sql_scanner scanner(line, dialect_, state_);
        sql_token_span tok;
        while (scanner.next(tok)) {
            // A literal or comment that runs on past the line: remember where
            // it opened (not the continuation of one opened on an earlier line).
            if (!tok.closed && (tok.begin > 0 || !was_inside)) open_line_ = c_.line_no;
            if (tok.kind == sql_token::line_comment) {
                s.comment = tok.begin;
                break;
            }
            if (mode_ == delim_mode::character && is_code(tok.kind)) {
                // A delimiter of the script's own may stand inside a word
                // ("END$$") or run over several symbols (";;").
                // Looked for in the token and as far past it as the
                // delimiter reaches, not in the rest of the line.
                const std::size_t found =
                    line.substr(tok.begin, tok.end - tok.begin + delim_.size() - 1).find(delim_);
                const std::size_t at = found == npos ? tok.end : tok.begin + found;
                if (at < tok.end && !inside_body()) {
                    s.delim = at;
                    s.delim_len = delim_.size();
                    break;
                }
            }
            if (!is_code(tok.kind) || tok.kind == sql_token::blank) continue;
            if (lead_ != lead_state::done || routine_ || anonymous_block_) note_code(line, tok);
            if (semicolons_end_ && block_depth_ == 0 && line[tok.begin] == ';' &&
                tok.kind == sql_token::symbol) {
                s.delim = tok.begin;
                s.delim_len = 1;
                break;
            }
            if (plain_code_follows() && tok.closed) {
                const std::size_t stop = skip_plain_code(line, tok.end, s);
                if (s.delim != npos) break;
                scanner.seek(stop);
            }
        }
        state_ = scanner.state();
        return s;
    }

    // Once the first words showed a statement that is neither a routine nor
    // a block, the rest of a line is looked at byte by byte, not token by
    // token, up to a byte that may open a literal, a quoted name or a
    // comment: in a dialect without dollar quotes and E'' literals every
    // such byte stands where a token begins, and the tokens before it end
    // the statement only at the delimiter.
    bool plain_code_follows() const {
        return mode_ == delim_mode::character && !delim_.empty() && lead_ == lead_state::done &&
               !routine_ && !anonymous_block_ && !dialect_.dollar_quotes &&
               !dialect_.escape_strings;
    }

    // From pos in SQL text proper: where the delimiter (or a ";" that ends
    // the statement) stands, set in s, or else the first byte that may open
    // a literal, a quoted name or a comment (the line's size when none).
    std::size_t skip_plain_code(std::string_view line, std::size_t pos, line_scan& s) const {
        const char first = delim_[0];
        for (; pos < line.size(); ++pos) {
            const char ch = line[pos];
            // Most bytes are none of those looked for below.
            if (!setup_.plain_stops[static_cast<unsigned char>(ch)]) continue;
            // Before the delimiter: a delimiter that begins with "-" or "/"
            // is one only where those bytes begin no comment.
            if (ch == '\'' || ch == '"' || ch == '-' || ch == '/' ||
                (ch == '#' && dialect_.hash_comments) ||
                (dialect_.ident_open != 0 && ch == dialect_.ident_open))
                return pos;
            if (ch == first && line.compare(pos, delim_.size(), delim_) == 0) {
                s.delim = pos;
                s.delim_len = delim_.size();
                return pos;
            }
            if (semicolons_end_ && ch == ';') {
                s.delim = pos;
                s.delim_len = 1;
                return pos;
            }
        }
        return pos;
    }

    // A trigger, function or procedure whose body is a BEGIN ... END block
    // of statements (SQLite's triggers, BEGIN ATOMIC bodies, MySQL's
    // routines written without DELIMITER) holds semicolons of its own: as
    // the sqlite3 shell reads it, the statement ends only at a ";" that
    // follows "; END".
    bool inside_body() const {
        return body_open_ && delim_ == ";" && !(last_code_ == "END" && before_last_code_ == ";");
    }

    void note_code(std::string_view line, const sql_token_span& tok) {
        // Once the first words showed that the statement is neither a
        // routine nor a block, no later word changes where it ends.
        if (lead_ == lead_state::done && !routine_ && !anonymous_block_) return;
        // A first word other than CREATE and BEGIN (INSERT, UPDATE, ...)
        // makes the statement neither a routine nor a block at once: no
        // word of it needs keeping.
        if (lead_ == lead_state::first && tok.kind == sql_token::word) {
            const std::string_view word = line.substr(tok.begin, tok.end - tok.begin);
            if (!word_equals_upper(word, "CREATE") && !word_equals_upper(word, "BEGIN")) {
                lead_ = lead_state::done;
                return;
            }
        }
        std::string code(line.substr(tok.begin, tok.end - tok.begin));
        if (tok.kind == sql_token::word) code = to_upper(std::move(code));
        before_last_code_ = std::move(last_code_);
        last_code_ = code;
        if (routine_ || anonymous_block_) note_block(code, tok.kind == sql_token::word);
        if (tok.kind != sql_token::word) {
            // A routine's name and definer come before its parameters.
            if (lead_ != lead_state::done && code == "(" && !routine_) lead_ = lead_state::done;
            return;
        }
        switch (lead_) {
            case lead_state::first:
                creates_ = code == "CREATE";
                lead_ = code == "CREATE"  ? lead_state::after_create
                        : code == "BEGIN" ? lead_state::after_begin
                                          : lead_state::done;
                break;
            case lead_state::after_begin:
                // MariaDB's anonymous block; a BEGIN alone starts a transaction.
                if (code == "NOT") {
                    anonymous_block_ = true;
                    block_depth_ = 1;
                }
                lead_ = lead_state::done;
                break;
            case lead_state::after_create:
                if (is_routine_word(code)) {
                    routine_ = true;
                    lead_ = lead_state::done;
                } else if (code == "DEFINER") {
                    lead_ = lead_state::definer;
                } else if (code != "OR" && code != "REPLACE" && code != "TEMP" &&
                           code != "TEMPORARY" && code != "AGGREGATE") {
                    lead_ = lead_state::done;
                }
                break;
            case lead_state::definer:
                if (is_routine_word(code)) {
                    routine_ = true;
                    lead_ = lead_state::done;
                }
                break;
            case lead_state::done:
                if (routine_ && code == "BEGIN") body_open_ = true;
                break;
        }
    }

    static bool is_routine_word(const std::string& word) {
        return word == "TRIGGER" || word == "FUNCTION" || word == "PROCEDURE" || word == "EVENT";
    }

    // How deep the routine's compound statements nest: BEGIN and CASE open
    // one, END closes it; END IF, END LOOP and the like close statements
    // that opened none, and END CASE closes a CASE statement.
    void note_block(const std::string& code, bool word) {
        if (block_end_pending_) {
            block_end_pending_ = false;
            if (word && (code == "IF" || code == "LOOP" || code == "WHILE" || code == "REPEAT" ||
                         code == "FOR"))
                return;
            if (block_depth_ > 0) --block_depth_;
            if (code == "CASE") return;
        }
        if (!word) return;
        if (code == "BEGIN" || code == "CASE") ++block_depth_;
        if (code == "END") block_end_pending_ = true;
    }

    // The statement ends here: says what is still open in it, if anything.
    void note_open() {
        if (!state_.inside()) return;
        c_.open_kind = state_.open;
        c_.open_line = open_line_;
    }

    // The carried line becomes its own rest from offset `from` (of the
    // unread part), trimmed of blanks; the line itself is not copied.
    void keep_rest(std::size_t from) {
        std::string& line = c_.carried_;
        std::size_t start = std::min(c_.carried_off_ + from, line.size());
        // Blanks at its end may belong to a literal that runs on.
        while (start < line.size() && line[start] == ' ') ++start;
        c_.carried_off_ = start;
        // A line read whole (a statement of a hundred megabytes on one line)
        // is not held while its statement runs.
        if (start == line.size()) c_.set_carried_line("");
    }

    void append(std::string_view text) {
        if (!buf_.empty()) buf_ += line_sep_;
        buf_.append(text);
    }

    // The statement is a CREATE statement whose text is kept as written
    // (see keep_create_text).
    bool keeps_text() const { return c_.keep_create_text && creates_; }

    // The statement leaves the buffer, which is not read again: it is
    // trimmed in place, not copied.
    std::string end_statement() {
        if (keeps_text()) {
            c_.kept_as_written = true;
        } else {
            buf_.erase(last_text_end(buf_));
        }
        buf_.erase(0, std::min(buf_.find_first_not_of(' '), buf_.size()));
        return std::move(buf_);
    }

    std::string read_text_line() {
        std::size_t idx = c_.read_pos < 1 ? 0 : static_cast<std::size_t>(c_.read_pos - 1);
        const std::string_view text = c_.text;
        std::string line;
        std::size_t next;
        if (idx >= text.size()) {
            next = text.size() + 1;
        } else {
            // CR LF, LF or a CR alone ends the line.
            // (One pass for either byte: find_first_of looks each byte up
            // in the set.)
            const auto end_at =
                std::find_if(text.begin() + static_cast<std::ptrdiff_t>(idx), text.end(),
                             [](char ch) { return ch == '\r' || ch == '\n'; });
            std::size_t e =
                end_at == text.end() ? npos : static_cast<std::size_t>(end_at - text.begin());
            std::size_t stop = e == npos ? text.size() : e;
            line.assign(text.substr(idx, stop - idx));
            if (e != npos && text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ++e;
            c_.carried_end_.assign(e == npos ? std::string_view()
                                             : text.substr(stop, e + 1 - stop));
            next = e == npos ? text.size() + 1 : e + 1;
        }
        if (next >= text.size()) c_.end_of_input = true;
        c_.read_pos = static_cast<std::int32_t>(next + 1);
        return line;
    }

    std::string read_stream_line() {
        std::string line;
        if (c_.stream->read_line(line, c_.carried_end_)) c_.end_of_input = true;
        return line;
    }

    std::string read_editor_line() {
        int last = c_.end_line > 0 ? c_.end_line : c_.editor->line_count();
        if (c_.line_no >= last) c_.end_of_input = true;
        if (c_.line_no > last || c_.line_no < 1 || c_.line_no > c_.editor->line_count()) return {};
        std::string line = c_.editor->line_text(c_.line_no - 1);
        std::size_t end = line.size();
        while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
        c_.carried_end_ = end < line.size() ? line.substr(end) : "\n";
        line.erase(end);
        if (c_.line_no == c_.end_line && c_.end_col > 0)
            line.erase(byte_offset_of_char(line, static_cast<std::size_t>(c_.end_col - 1)));
        if (c_.line_no == c_.start_line && c_.start_col > 1)
            line.erase(0, byte_offset_of_char(line, static_cast<std::size_t>(c_.start_col - 1)));
        return line;
    }

    // The cursor's kept set-up when it keeps one and it still fits the
    // cursor, else own, read now.
    static const split_setup& setup_of(stmt_cursor& c, std::optional<split_setup>& own) {
        if (!c.keep_setup) return own.emplace(read_split_setup(c));
        std::optional<split_setup>& kept = c.kept_setup_;
        if (!kept || kept->dbnum != c.dbnum || kept->delimiter != c.delimiter ||
            kept->client_lines != c.client_lines)
            kept.emplace(read_split_setup(c));
        return *kept;
    }

    stmt_cursor& c_;
    std::optional<split_setup> own_setup_;
    const split_setup& setup_;
    const sql_dialect& dialect_ = setup_.dialect;
    const delim_mode& mode_ = setup_.mode;
    const std::string& delim_ = setup_.delim;
    // The statement's first words, as far as they tell a routine.
    enum class lead_state { first, after_create, after_begin, definer, done };
    lead_state lead_ = lead_state::first;
    bool creates_ = false;    // the statement's first word is CREATE
    bool routine_ = false;    // CREATE ... TRIGGER, FUNCTION, PROCEDURE or EVENT
    bool body_open_ = false;  // and its BEGIN has come
    // A ";" outside a body ends the statement too (see the header).
    const bool semicolons_end_ = setup_.semicolons_end;
    // A "#" line at the start of a statement is a client line (SQLite).
    const bool hash_lines_ = setup_.hash_lines;
    // The mariadb client's word commands are client lines (MariaDB, MySQL).
    const bool word_commands_ = setup_.word_commands;
    bool anonymous_block_ = false;  // BEGIN NOT ATOMIC
    int block_depth_ = 0;
    bool block_end_pending_ = false;
    // What joins the next line to the statement.
    std::string line_sep_ = "\n";
    std::string last_code_, before_last_code_;
    sql_lex_state state_;
    std::int32_t open_line_ = 0;
    std::string buf_;
};

std::string get_next_sql_stmt(stmt_cursor& cursor) {
    try {
        return stmt_reader(cursor).run();
    } catch (const std::exception& e) {
        report_error("get_next_sql_stmt", e);
        cursor.end_of_input = true;
        cursor.set_carried_line("");
        return {};
    }
}

}  // namespace vyx
