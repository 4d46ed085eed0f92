#pragma once
// The text MariaDB Connector/ODBC is given for a statement. The driver
// keeps some texts from the server or sends them where the server refuses
// them; each rule below names what the driver does.
//
// Any thread (pure text).
#include <string>

namespace vyx {

// The statement as the driver is given it:
// - The driver refuses a text shorter than five bytes itself, and on that
//   path leaves its connection lock held by the calling thread: any later
//   call from another thread on that connection then waits for ever. Blanks
//   after such a text make it reach the server, which answers as the
//   mariadb client does ("end" is a syntax error there; "do 1" runs).
// - The driver sends an SQL-level EXECUTE through the server's prepared
//   statement protocol, which refuses it (1295, "This command is not
//   supported in the prepared statement protocol yet"); inside an anonymous
//   block it goes through the text protocol, as the client sends it. Only
//   where the server has anonymous blocks (MariaDB, not MySQL), and not with
//   parameter markers, which a block cannot hold. EXECUTE is the first word
//   of SQL text proper: comments before it count for nothing, and comments
//   after its last token stay out of the block, whose end they would hide.
// - The driver takes text as UTF-16 and sends it as UTF-8, so bytes that
//   are not UTF-8 inside a string literal (the binary values of a
//   mariadb-dump file, which the client sends as they stand) cannot reach
//   the server as they are: such a literal becomes the hexadecimal literal
//   of the same bytes, after the literal's backslash escapes. Other bytes
//   that are not UTF-8 are taken as Latin-1 characters.
std::string mariadb_text(const std::string& sql, bool anonymous_blocks);

// False for a statement after which SQLMoreResults must not be called on
// MariaDB Connector/ODBC 3.1.15. The driver cuts a text at each ";" outside
// literals and comments that more than one word follows, and takes it for
// several statements unless it begins CREATE PROCEDURE, CREATE FUNCTION,
// CREATE DEFINER= or BEGIN NOT ATOMIC. Such a text that the server runs as
// one statement (CREATE TRIGGER or CREATE EVENT with two or more ";" in its
// body, CREATE OR REPLACE PROCEDURE, ALTER EVENT ... DO BEGIN ... END)
// leaves the driver holding a list of statements it never prepared, and
// SQLMoreResults steps into it: mysql_stmt_field_count on a null statement,
// a crash of the whole program. Every other call after such a statement
// (SQLNumResultCols, SQLRowCount, SQLFetch, SQLFreeStmt, SQLFreeHandle,
// SQLCancel) answers normally. Without the driver's multi-statement option
// a text of several statements is refused whole, so a text with a ";"
// inside that ran is one compound statement, which has no further result;
// an anonymous block (BEGIN NOT ATOMIC) may have, and the driver knows it
// for one statement.
bool mariadb_more_results_safe(const std::string& sql);

// The bytes a MariaDB string literal stands for: its text between the
// quotes with the backslash escapes of the default SQL mode undone (\0 \b
// \n \r \t \Z \\ \' \"; \% and \_ keep their backslash; any other escaped
// character stands for itself) and a doubled quote as one.
std::string mariadb_literal_bytes(const std::string& body, char quote);

}  // namespace vyx
