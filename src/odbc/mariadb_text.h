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
//   parameter markers, which a block cannot hold.
// - The driver takes text as UTF-16 and sends it as UTF-8, so bytes that
//   are not UTF-8 inside a string literal (the binary values of a
//   mariadb-dump file, which the client sends as they stand) cannot reach
//   the server as they are: such a literal becomes the hexadecimal literal
//   of the same bytes, after the literal's backslash escapes. Other bytes
//   that are not UTF-8 are taken as Latin-1 characters.
std::string mariadb_text(const std::string& sql, bool anonymous_blocks);

// The bytes a MariaDB string literal stands for: its text between the
// quotes with the backslash escapes of the default SQL mode undone (\0 \b
// \n \r \t \Z \\ \' \"; \% and \_ keep their backslash; any other escaped
// character stands for itself) and a doubled quote as one.
std::string mariadb_literal_bytes(const std::string& body, char quote);

}  // namespace vyx
