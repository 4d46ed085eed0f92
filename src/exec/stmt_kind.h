#pragma once
// What a statement does, as the permission check needs to know it: the kind
// of a WITH statement is that of its main statement (or of a common table
// expression that changes data), and a text holding several statements is
// judged by every one of them. Kinds are those of the statement-kind table
// ("SEL", "INS", "UPD", ...), "PROC" for a call, "UNK" for anything else.
//
// UI thread only (reads the connection table and the statement-kind table).
#include <string>
#include <vector>

namespace vyx {

// For a statement whose first word is WITH: the texts inside the common
// table expressions' parentheses and the main statement after them (empty
// when the text holds none). Other texts give no bodies and an empty main.
struct with_parts {
    std::vector<std::string> bodies;
    std::string main;
};
with_parts split_with_statement(int dbnum, const std::string& sql);

// The kind of one statement: the parser's, except for WITH (see above).
std::string statement_kind(int dbnum, const std::string& sql);
// The same from what is already known of the statement: the parser's kind
// and its WITH parts.
std::string statement_kind_of(int dbnum, const std::string& parsed_kind, const with_parts& parts);

// A WITH statement that changes data: a common table expression's body or
// the main statement is not a query.
bool with_changes_data(int dbnum, const std::string& sql);

// The kind of every statement of the text (cut at ";" outside literals,
// quoted names and comments), blank ones left out. A text that is one
// statement takes whole_kind when given (its statement_kind, known already):
// a script of many small statements parses each once, not once more here.
std::vector<std::string> statement_kinds(int dbnum, const std::string& sql,
                                         const std::string& whole_kind = "");
// What the kinds of the statements of a text (as statement_kinds finds
// them) say together: the first kind other than "SEL" ("SEL" when all
// select or there is none), and whether some kind creates, drops or alters
// an object. A text that is one statement builds no list of kinds.
struct kinds_outcome {
    std::string strictest = "SEL";
    bool changes_objects = false;
};
kinds_outcome statement_kinds_outcome(int dbnum, const std::string& sql,
                                      const std::string& whole_kind = "");

// The first kind other than "SEL" among the statements of the text (cut at
// ";" outside literals, quoted names and comments); "SEL" when all select.
std::string strictest_kind(int dbnum, const std::string& sql);
// Some statement of the text creates, drops or alters an object.
bool changes_objects(int dbnum, const std::string& sql);

// A statement that ends the whole transaction: COMMIT or ROLLBACK, with WORK,
// TRANSACTION or TRAN at most, and nothing after. ROLLBACK TO a savepoint,
// COMMIT PREPARED, ... AND CHAIN and the like are other statements.
enum class transaction_end { none, commit, rollback };
transaction_end transaction_end_of(int dbnum, const std::string& sql);

// A "?" parameter marker in SQL text proper (not in a literal, a quoted name
// or a comment).
bool has_parameter_markers(int dbnum, const std::string& sql);

// COPY ... FROM STDIN: the rows follow the statement in the script, which
// only psql sends to the server.
bool copies_from_client(int dbnum, const std::string& sql);

// A "--vyx" directive that changes data (LOAD, DATACOMP): refused in
// read-only mode.
bool directive_changes_data(const std::string& line);

}  // namespace vyx
