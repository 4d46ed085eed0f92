#pragma once
// A few raw unixODBC calls for tests that set up or inspect a database
// without going through the program's own layers.
#include <string>
#include <vector>

namespace vyx::test {

class raw_connection {
  public:
    // Connects with the connection string; throws std::runtime_error with the
    // driver's text on failure.
    explicit raw_connection(const std::string& conn_str);
    ~raw_connection();
    raw_connection(const raw_connection&) = delete;
    raw_connection& operator=(const raw_connection&) = delete;

    void exec(const std::string& sql);
    // The first column of the first row as text ("" for NULL or no row).
    std::string scalar(const std::string& sql);
    // Every row of the query, its fields joined by "|" (NULL as "(null)"),
    // each row ended by "\n".
    std::string rows(const std::string& sql);
    // The TYPE_NAME of each row of the driver's SQLGetTypeInfo, in order.
    std::vector<std::string> type_names();

  private:
    void* env_ = nullptr;
    void* dbc_ = nullptr;
};

}  // namespace vyx::test
