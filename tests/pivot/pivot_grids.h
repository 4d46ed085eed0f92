#pragma once
// Small grids for the pivot tests: a grid made of a heading line and rows
// of comma-separated cells, the rows of a grid as texts, and a host that
// stops a run at its first "let the windows run".
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/host.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/status_text.h"
#include "pivot/pivot_options.h"
#include "platform/grid_model.h"
#include "support/test_env.h"

namespace vyx::test {

// Columns from the heading ("Customer,Month,Sales", keys "1".."n"), one row
// per line; a cell "~" hides its row.
inline void fill_grid(platform::grid_model& g, const std::string& heading,
                      const std::vector<std::string>& rows) {
    auto split = [](const std::string& line) {
        std::vector<std::string> out(1);
        for (char ch : line) {
            if (ch == '|')
                out.emplace_back();
            else
                out.back() += ch;
        }
        return out;
    };
    g.set_row_count(0);
    g.remove_all_columns();
    for (const std::string& c : split(heading)) g.add_column(std::to_string(g.col_count() + 1), c);
    for (const std::string& line : rows) {
        std::int32_t r = g.add_row();
        auto cells = split(line);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i] == "~")
                g.set_row_hidden(r, true);
            else
                g.set_cell(r, static_cast<std::int32_t>(i) + 1, cells[i]);
        }
    }
}

// Every row of the grid as its cells joined by "|".
inline std::vector<std::string> grid_lines(const platform::grid_model& g) {
    std::vector<std::string> out;
    std::string heading;
    for (std::int32_t c = 1; c <= g.col_count(); ++c)
        heading += (c > 1 ? "|" : "") + g.column(c).caption;
    out.push_back(heading);
    for (std::int32_t r = 1; r <= g.row_count(); ++r) {
        std::string line;
        for (std::int32_t c = 1; c <= g.col_count(); ++c)
            line += (c > 1 ? "|" : "") + std::string(g.cell(r, c));
        out.push_back(line);
    }
    return out;
}

// A status line that keeps its last text.
struct text_status : status_text {
    std::string value;
    void set_text(const std::string& t) override { value = t; }
    std::string text() const override { return value; }
};

// Private settings, the pivot options at their start-up state, room for a
// thousand pivot values, and a test host for the messages.
class pivot_options_test : public settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        reset_pivot_state();
        pivot_defaults();
        cache_size = 1000;
        abort_flag = false;
    }
    test_host host_;
    scoped_host scope_{host_};
};

// Sets abort_flag the abort_at-th time the run lets the windows run.
class aborting_host : public test_host {
  public:
    explicit aborting_host(int abort_at) : abort_at_(abort_at) {}
    void pump_events() override {
        test_host::pump_events();
        if (pumps == abort_at_) abort_flag = true;
    }

  private:
    int abort_at_;
};

// Runs change the change_at-th time the run lets the windows run, as a
// window's own command would then.
class changing_host : public test_host {
  public:
    changing_host(int change_at, std::function<void()> change)
        : change_at_(change_at), change_(std::move(change)) {}
    void pump_events() override {
        test_host::pump_events();
        if (pumps == change_at_) change_();
    }

  private:
    int change_at_;
    std::function<void()> change_;
};

}  // namespace vyx::test
