#pragma once
// The rows of an executed statement as a row source: each row fetched
// through the statement layer (fetch_next_row) into the statement's result and handed to
// the export writer. NULL comes from the driver's indicator for bound
// columns, so a text that reads like the NULL text is still a text.
//
// UI thread only. The statement stays the caller's; the source must not
// outlive it.
#include <chrono>
#include <string>
#include <vector>

#include "odbc/fetch.h"
#include "odbc/statement.h"
#include "output/row_source.h"

namespace vyx {

class stmt_source : public row_source {
  public:
    // st has been executed, its result described into st.result (1 to
    // column_count) and bound (bind_columns) with the run's options (the
    // user's, as the run started: user_fetch_options), which the fetch reads
    // too. ui: the caller's wait display for the first fetch, or nullptr.
    stmt_source(int dbnum, statement& st, int column_count, const fetch_options& options,
                const wait_ui* ui = nullptr);

    const std::vector<export_column>& columns() const override { return cols_; }
    bool is_query() const override { return true; }
    // Marks the columns for fetching into files (the layer's class "FF");
    // on a driver that reads unbound columns only after the bound ones, the
    // columns after the first such column are read unbound too.
    std::string fetch_to_files(const std::vector<bool>& columns, const lob_target& where) override;
    void set_display_dates(bool on) override { opts_.sql_form = !on; }
    void set_binary_hex(bool on) override { opts_.binary_hex = on; }
    void set_binary_text(bool on) override { opts_.binary_text = on; }
    std::string read_time_zone() const override { return st_.read_time_zone; }
    void give_instants_zone() override;
    std::chrono::steady_clock::time_point timed_from() const override {
        return fetch_clock_start(st_);
    }
    source_status next(std::vector<export_cell>& cells, std::string& message) override;

    // Keeps the values of the last row fetched (1 to the column count,
    // NULL as the options' null_text) in *to: emptied now, and left empty when no row
    // comes. The export writer's fast path keeps its rows there too.
    void keep_last_row(std::vector<std::string>* to) {
        last_row_ = to;
        if (to) to->clear();
    }
    std::vector<std::string>* last_row() const { return last_row_; }

    int dbnum() const { return dbnum_; }
    statement& stmt() { return st_; }
    const wait_ui* ui() const { return ui_; }
    // The options the rows are fetched with.
    const fetch_options& options() const { return opts_; }
    const fetch_options* run_options() const override { return &opts_; }
    const statement_timing* timing() const override { return &st_.timing; }

  private:
    int dbnum_;
    statement& st_;
    int count_;
    const wait_ui* ui_;
    fetch_options opts_;
    std::vector<export_column> cols_;
    // The columns whose values are given their zone (utc_instant_columns).
    std::vector<bool> instants_;
    std::vector<std::string>* last_row_ = nullptr;
};

}  // namespace vyx
