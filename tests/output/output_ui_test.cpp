// The windows over the export engine, offscreen: Copy Options behind the
// grids' copy command.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <vector>

#include "core/clipboard.h"
#include "core/host.h"
#include "core/settings.h"
#include "core/startup.h"
#include "exec/exec_hooks.h"
#include "output/copy_options_dialog.h"
#include "output/export_options.h"
#include "output/export_options_dialog.h"
#include "output/insert_columns_dialog.h"
#include "output/output_ui.h"
#include "output/print_data_window.h"
#include "output/print_settings.h"
#include "platform/grid_model.h"
#include "support/file_size_limit.h"
#include "support/test_env.h"
#include "window_kit/form_kinds.h"
#include "window_kit/kit_state.h"
#include "window_kit/window_utils.h"

namespace vyx::test {
namespace {

class output_ui : public settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        register_output_windows();
        copy_headings = copy_append = copy_quote = 0;
        copy_col_delim = ",";
        copy_row_delim = "\r\n";
        copy_options_changed = false;
        for (const char* h : {"X", "Y"}) grid_.add_column(h, h);
        for (auto [a, b] : {std::pair{"a", "b"}, std::pair{"c", "d"}}) {
            std::int32_t r = grid_.add_row();
            grid_.set_cell(r, 1, a);
            grid_.set_cell(r, 2, b);
        }
    }
    void TearDown() override {
        set_copy_options_dialog(nullptr);
        settings_test::TearDown();
    }
    // Runs check on the next modal Copy Options window, which it must close.
    void on_dialog(std::function<void(copy_options_dialog&)> check) {
        QTimer::singleShot(0, [check] {
            auto* w = dynamic_cast<copy_options_dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr) << "Copy Options did not open";
            check(*w);
        });
    }
    std::string copy(platform::grid_range r) {
        grid_.set_selection({r});
        grid_copy_cells(grid_, &status_, nullptr, false, false);
        return clipboard_get_text();
    }
    // What the copy said in the status line.
    struct said_status : status_text {
        std::string said;
        void set_text(const std::string& t) override { said = t; }
        std::string text() const override { return said; }
    } status_;

    platform::grid_model grid_;
};

TEST_F(output_ui, copy_with_quotes_and_header) {
    on_dialog([](copy_options_dialog& w) {
        EXPECT_EQ(w.statmsg->text().toStdString(), "Selection: Rows 1 to 2, Cols 1 to 2 (4 cells)");
        EXPECT_TRUE(w.cmbcols->isEnabled());
        EXPECT_EQ(w.cmbcols->currentText().toStdString(), "Comma");
        EXPECT_EQ(w.cmbrow->currentText().toStdString(), "LineFeed");
        EXPECT_FALSE(copy_options_changed);
        w.chkquote->click();
        w.comok->click();
    });
    EXPECT_EQ(copy({1, 2, 1, 2}), "'a','b'\r\n'c','d'");
    EXPECT_EQ(status_.said, "Cells copied to the clipboard");
    EXPECT_EQ(copy_quote, 1);
    EXPECT_TRUE(copy_options_changed);

    // The choices come back at the next opening.
    on_dialog([](copy_options_dialog& w) {
        EXPECT_TRUE(w.chkquote->isChecked());
        w.opthead[1]->click();
        w.comok->click();
    });
    EXPECT_EQ(copy({1, 2, 1, 2}), "X,Y\r\n'a','b'\r\n'c','d'");
}

TEST_F(output_ui, append_delimiters_and_cancel) {
    clipboard_copy("q");
    on_dialog([](copy_options_dialog& w) {
        w.opttype[1]->click();
        w.cmbrow->setCurrentText("Tab");
        w.comok->click();
    });
    EXPECT_EQ(copy({1, 2, 1, 2}), "q\ta,b\tc,d");
    EXPECT_EQ(copy_row_delim, "\t");

    // One column: no column delimiter to choose; Cancel leaves the clipboard.
    on_dialog([](copy_options_dialog& w) {
        EXPECT_FALSE(w.cmbcols->isEnabled());
        EXPECT_TRUE(w.cmbrow->isEnabled());
        w.cmbcols->setCurrentText("|");
        w.comcancel->click();
    });
    EXPECT_EQ(copy({1, 2, 2, 2}), "q\ta,b\tc,d");
    EXPECT_EQ(status_.said, "");
    EXPECT_EQ(copy_col_delim, "|");
}

// Runs check on the next modal window of type T, which it must close.
template <class T>
void on_modal(std::function<void(T&)> check) {
    QTimer::singleShot(0, [check] {
        auto* w = dynamic_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr) << "the window did not open";
        check(*w);
    });
}

// The page contents of a PDF written with compressed streams, in order.
std::vector<std::string> pdf_streams(const std::string& pdf) {
    std::vector<std::string> out;
    for (std::size_t at = pdf.find(">>\nstream\n"); at != std::string::npos;
         at = pdf.find(">>\nstream\n", at)) {
        at += 10;
        const std::size_t end = pdf.find("\nendstream", at);
        std::string plain(1 << 20, '\0');
        uLongf size = plain.size();
        const auto* packed = reinterpret_cast<const Bytef*>(pdf.data() + at);
        if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &size, packed, end - at) == Z_OK)
            out.push_back(plain.substr(0, size));
        at = end;
    }
    return out;
}

class export_options_ui : public settings_test {
  protected:
    void SetUp() override {
        settings_test::SetUp();
        register_output_windows();
        exec_hooks().export_options_window = open_result_export_options;
        export_defaults();
        export_opts.file = dir_.file("output.txt");
        export_opts.delim = ",";
        export_opts.xlpwd = "old";
    }
    void TearDown() override {
        exec_hooks().export_options_window = nullptr;
        set_copy_options_dialog(nullptr);
        settings_test::TearDown();
    }
    bool open() {
        return exec_hooks().export_options_window(0, "select 1", "SALES.Order Items", "q1", {});
    }
    test_host host_;
    scoped_host installed_{host_};
};

TEST_F(export_options_ui, opening_derives_names_and_run_checks_its_input) {
    on_modal<export_options_dialog>([this](export_options_dialog& w) {
        EXPECT_EQ(w.txtfile->text().toStdString(), dir_.file("order_items.csv"));
        EXPECT_EQ(w.txtsheet->text().toStdString(), "order items");
        EXPECT_EQ(w.txtlobprefix->text().toStdString(), "order_items");
        EXPECT_EQ(w.txtxlpwd->text().toStdString(), "");
        EXPECT_FALSE(w.tabs->isTabVisible(2));
        w.optdel[2]->click();
        emit w.txtdelim->textEdited("");
        w.comrun->click();
        EXPECT_EQ(host_.messages().back(), "Enter a Delimiter");
        w.optdel[1]->click();
        w.txtfile->clear();
        w.comrun->click();
        EXPECT_EQ(host_.messages().back(), "Enter a file name");
        EXPECT_TRUE(w.isVisible());
        w.txtfile->setText(QString::fromStdString(dir_.file("x.csv")));
        w.comrun->click();
    });
    EXPECT_TRUE(open());
    EXPECT_EQ(export_opts.delim, "\t");
    EXPECT_EQ(export_opts.file, dir_.file("x.csv"));

    on_modal<export_options_dialog>([](export_options_dialog& w) { w.comcancel->click(); });
    EXPECT_FALSE(open());
}

// A result of no table (a select of expressions) is offered as "results",
// and the caption names the query only when there is one.
TEST_F(export_options_ui, a_result_of_no_table_proposes_a_named_file) {
    const struct {
        const char *table, *query, *title, *file, *sheet;
    } cases[] = {{"", "", "Export Options", "results.csv", "results"},
                 {"", "q1", "Export Options - q1", "results.csv", "results"},
                 {"sales.items", "", "Export Options", "items.csv", "items"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string("table \"") + k.table + "\", query \"" + k.query + "\"");
        export_opts.file = dir_.file("output.txt");
        on_modal<export_options_dialog>([&k, this](export_options_dialog& w) {
            EXPECT_EQ(w.windowTitle().toStdString(), k.title);
            EXPECT_EQ(w.txtfile->text().toStdString(), dir_.file(k.file));
            EXPECT_EQ(w.txtsheet->text().toStdString(), k.sheet);
            w.comcancel->click();
        });
        EXPECT_FALSE(exec_hooks().export_options_window(0, "select 1 a", k.table, k.query, {}));
    }
}

// A format switch changes the extension and remembers the names of each.
// Cancel leaves the export options as they were before the window opened.
TEST_F(export_options_ui, formats_and_the_html_page) {
    const export_options before = export_opts;
    on_modal<export_options_dialog>([](export_options_dialog& w) {
        w.nodeclick("excel");
        EXPECT_EQ(export_opts.delim, "X");
        EXPECT_EQ(w.chkfilemode->text().toStdString(), "Append data to worksheet");
        w.txtsheet->clear();
        EXPECT_FALSE(w.chkreplace->isEnabled());
        w.nodeclick("html");
        EXPECT_TRUE(w.tabs->isTabVisible(2));
        EXPECT_TRUE(w.txtfile->text().endsWith("order_items.html"));
        w.optstyle[0]->click();
        EXPECT_FALSE(w.txthstyle->isEnabled());
        EXPECT_TRUE(w.frmstyles->isEnabled());
        w.optstyle[2]->click();
        EXPECT_TRUE(w.txthstyle->isEnabled());
        EXPECT_FALSE(w.frmstyles->isEnabled());
        EXPECT_EQ(export_opts.styletype, 2);
        w.comcancel->click();
    });
    EXPECT_FALSE(open());
    EXPECT_EQ(export_opts.styletype, before.styletype);
    EXPECT_EQ(export_opts.delim, before.delim);
    EXPECT_EQ(export_opts.file, before.file);
}

// A file that is not an export spec is refused with its name; the options
// stay as they were.
TEST_F(export_options_ui, a_file_that_is_not_a_spec_is_refused) {
    const std::string bad = dir_.file("bad.txt");
    write_file_bytes(bad, "hello, world\r\n");
    host_.file_choices.push_back(file_dialog_answer{bad, 2});
    on_modal<export_options_dialog>([](export_options_dialog& w) {
        const std::string before = export_opts.file;
        for (QAction* a : w.findChildren<QAction*>())
            if (a->text() == "Open Export options") a->trigger();
        EXPECT_EQ(export_opts.file, before);
        EXPECT_EQ(export_opts.delim, ",");
        w.comcancel->click();
    });
    open();
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_NE(host_.messages().back().find(bad), std::string::npos) << host_.messages().back();
}

TEST_F(export_options_ui, insert_column_names) {
    on_modal<insert_columns_dialog>([](insert_columns_dialog& w) {
        ASSERT_EQ(w.sgcols->rowCount(), 3);
        EXPECT_EQ(w.sgcols->item(1, 0)->text().toStdString(), "b,c");
        w.sgcols->item(2, 0)->setText("e");
        w.comok->click();
    });
    EXPECT_EQ(edit_column_list(nullptr, 0, "a,(b,c),d"), "a,(b,c),e");

    on_modal<insert_columns_dialog>([](insert_columns_dialog& w) {
        w.sgcols->item(1, 0)->setText("");
        EXPECT_EQ(w.sgcols->item(1, 0)->text().toStdString(), "Col2");
        w.comcancel->click();
    });
    EXPECT_EQ(edit_column_list(nullptr, 0, "a,(b,c),d"), std::nullopt);
    EXPECT_EQ(host_.messages().back(), "Column name cannot be blank");
}

// A 1,000-row grid with a frozen column prints to a PDF of numbered pages
// that run across, then down; the options are saved when their page is left.
TEST_F(export_options_ui, print_data_to_pdf) {
    platform::grid_model g;
    for (const char* h : {"id", "a", "b", "c", "d", "e", "f", "g", "h", "i"}) g.add_column(h, h);
    g.edit_column(1).frozen = true;
    for (std::int32_t c = 1; c <= 10; ++c) g.edit_column(c).width = 2000;
    g.set_row_count(1000);
    for (std::int32_t r = 1; r <= 1000; ++r) g.set_cell(r, 1, std::to_string(r));
    print_settings = {};
    QWidget* w = get_form_factory("dbasgprint")();
    auto* p = dynamic_cast<print_data_window*>(w);
    ASSERT_NE(p, nullptr);
    p->sg = &g;
    p->print_title = "My grid";
    p->show();
    EXPECT_EQ(p->sspr->currentIndex(), 1);
    EXPECT_EQ(print_settings.footer.text, default_print_footer);
    EXPECT_EQ(print_settings.header.text, "My grid");

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir_.file("grid.pdf")));
    ASSERT_TRUE(p->print_to(printer));
    const std::string pdf = read_file_bytes(dir_.file("grid.pdf"));
    const std::regex page("/Type\\s*/Page[^s]");
    const auto pages =
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator());
    const std::vector<print_page> plan = plan_print_pages(g, 2, 9000, true);
    EXPECT_GT(pages, 10);
    EXPECT_GE(plan[0].cols.size(), 2u);
    EXPECT_EQ(plan[1].cols.front(), 1);

    // The preview draws the page asked for; its page list names every page.
    ASSERT_GT(p->preview_pages(), 10);
    EXPECT_EQ(p->cmbpage->count(), p->preview_pages());
    EXPECT_EQ(p->cmbpage->itemText(2), "Page 3");
    EXPECT_EQ(p->preview_page(), 0);
    EXPECT_FALSE(p->preview_pixmap().isNull());
    p->show_page(2);
    EXPECT_EQ(p->cmbpage->currentIndex(), 2);
    p->show_page(100000);
    EXPECT_EQ(p->preview_page(), p->preview_pages() - 1);
    p->show_page(2);
    // Back and forth without a change leaves the preview as it was.
    p->sspr->setCurrentIndex(0);
    p->sspr->setCurrentIndex(1);
    EXPECT_EQ(p->preview_page(), 2);

    p->sspr->setCurrentIndex(0);
    p->txtmargin[0]->setValue(1440);
    p->txtfs[1]->setValue(10);
    p->chkfit[0]->click();
    p->lsha[1]->setCurrentIndex(0);
    p->sspr->setCurrentIndex(1);
    EXPECT_EQ(Get_Setting(app_name, "Print", "Margins", ""), "0900144009000900");
    EXPECT_EQ(Get_Setting(app_name, "Print", "Header", ""), "0900YNN10");
    EXPECT_EQ(Get_Setting(app_name, "Print", "Footer", ""), "0900YYN2");
    EXPECT_EQ(print_settings.footer.align, 4);
    EXPECT_EQ(p->preview_page(), 0);  // laid out again
    print_settings.loaded = false;
    init_print_options();  // alignments are not stored
    EXPECT_EQ(print_settings.header.size_plus, 10);
    EXPECT_EQ(print_settings.footer.align, 5);
    EXPECT_TRUE(print_settings.footer.italic);

    // Margins that leave no room are refused before printing.
    p->sspr->setCurrentIndex(0);
    p->txtmargin[0]->setValue(6000);
    p->txtmargin[1]->setValue(6000);
    const std::size_t shown = host_.messages().size();
    EXPECT_FALSE(p->print_to(printer));
    ASSERT_GT(host_.messages().size(), shown);
    EXPECT_EQ(host_.messages().back(), "The margins leave no room to print on the page");
    delete w;
}

// Printing to a PDF file: every page repeats the frozen column, numbers
// itself and shows its texts, a text longer than a page cut at its edge; a text
// beyond Latin-1 prints as well; a file that cannot be created is named.
TEST_F(export_options_ui, print_data_pdf_pages_and_texts) {
    struct pdf_case {
        std::string text, shown;  // a cell's text, and as a page holds it (Latin-1)
        std::string file;
    } cases[] = {
        {"M\u00fcller (a\\b)", "(M\xfcller \\(a\\\\b\\))'", "latin.pdf"},
        {"\u65e5\u672c", "", "cjk.pdf"},
        {"a", "", "no/such/folder/x.pdf"},
        {"\u65e5", "", "no/such/folder/y.pdf"},
    };
    for (const pdf_case& c : cases) {
        SCOPED_TRACE(c.file);
        platform::grid_model g;
        for (const char* h : {"id", "a", "b", "c", "d", "e", "f"}) g.add_column(h, h);
        g.edit_column(1).frozen = true;
        for (std::int32_t col = 1; col <= 7; ++col) g.edit_column(col).width = 2000;
        g.set_row_count(120);
        for (std::int32_t r = 1; r <= 120; ++r) {
            g.set_cell(r, 1, "row" + std::to_string(r));
            g.set_cell(r, 2, c.text);
            g.set_cell(r, 3, std::string(400, 'x'));
        }
        print_settings = {};
        print_data_window p;
        p.sg = &g;
        p.print_title = "Grid";
        p.show();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dir_.file(c.file)));
        const bool printed = p.print_to(printer);
        if (c.file.find('/') != std::string::npos) {
            EXPECT_FALSE(printed);
            EXPECT_EQ(
                host_.messages().back().rfind("Unable to create file " + dir_.file(c.file), 0), 0u);
            continue;
        }
        ASSERT_TRUE(printed);
        const std::string pdf = read_file_bytes(dir_.file(c.file));
        const std::regex page("/Type\\s*/Page[^s]");
        EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page),
                                std::sregex_iterator()),
                  p.preview_pages());
        ASSERT_GE(p.preview_pages(), 4);  // two across, two down
        if (c.shown.empty()) continue;
        const std::vector<std::string> contents = pdf_streams(pdf);
        ASSERT_EQ(static_cast<int>(contents.size()), p.preview_pages());
        const std::string total = std::to_string(contents.size());
        for (std::size_t n = 0; n < contents.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_NE(contents[n].find("Page " + std::to_string(n + 1) + " of " + total + ")"),
                      std::string::npos);
            EXPECT_NE(contents[n].find("(id)'"), std::string::npos);
            EXPECT_NE(contents[n].find("(row"), std::string::npos);
            EXPECT_EQ(contents[n].find(std::string(200, 'x')), std::string::npos);
        }
        EXPECT_NE(contents[0].find(c.shown), std::string::npos);
        EXPECT_TRUE(std::any_of(contents.begin(), contents.end(), [](const std::string& page) {
            return page.find("(xxxx") != std::string::npos;
        }));
    }
}

// A printout beyond Latin-1 goes through the painter, which wrote the PDF
// file in place as it went: one cut short by the file size limit (or a full
// disk) left half a file over the good one and was said to be printed. It
// is written beside the file and put in its place only when whole.
TEST_F(export_options_ui, a_painted_pdf_cut_short_leaves_the_old_file_whole) {
    platform::grid_model g;
    for (const char* h : {"id", "name"}) g.add_column(h, h);
    g.set_row_count(400);
    for (std::int32_t r = 1; r <= 400; ++r) {
        g.set_cell(r, 1, "row" + std::to_string(r));
        g.set_cell(r, 2, "\u65e5\u672c " + std::to_string(r * 7919 % 10007));
    }
    print_settings = {};
    print_data_window p;
    p.sg = &g;
    p.print_title = "Grid";
    p.show();
    const std::string file = dir_.file("painted.pdf");
    write_file_bytes(file, "old");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    bool printed = true;
    {
        const file_size_limit limited(8192, true);
        ASSERT_TRUE(limited.set());
        printed = p.print_to(printer);
    }
    EXPECT_FALSE(printed);
    ASSERT_FALSE(host_.messages().empty());
    EXPECT_EQ(host_.messages().back().rfind("PDF file " + file + " cannot be written: ", 0), 0u)
        << host_.messages().back();
    EXPECT_EQ(read_file_bytes(file), "old");
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
        EXPECT_NE(e.path().filename().string()[0], '.') << "a part file was left: " << e.path();
    // Without the limit the printout (on a printer of its own, as each
    // print dialog gives one) replaces the old file, whole.
    QPrinter again(QPrinter::HighResolution);
    again.setOutputFormat(QPrinter::PdfFormat);
    again.setOutputFileName(QString::fromStdString(file));
    ASSERT_TRUE(p.print_to(again)) << host_.messages().back();
    const std::string pdf = read_file_bytes(file);
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 16), std::string::npos);
}

// A printed plan lost the end of its lines at the column's grid width and
// its long title ran off both edges of the page: the last column takes
// the page's room, and a title too wide for the page is printed smaller,
// whole, from the left margin on.
TEST_F(export_options_ui, printed_pages_keep_long_lines_and_titles) {
    platform::grid_model g;
    g.add_column("plan", "QUERY PLAN");
    g.edit_column(1).width = 3000;
    g.set_row_count(2);
    g.set_cell(1, 1, "Seq Scan on orders  (cost=0.00..76.00 rows=4600 width=20)");
    g.set_cell(2, 1, "  Filter: (customer_id = 7)");
    print_settings = {};
    print_data_window p;
    p.sg = &g;
    p.print_title =
        "Explain plan for select o.id, o.total, c.name from orders o join customers c "
        "on c.id = o.customer_id where o.total > 100 and c.region = 'north'";
    p.show();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir_.file("plan.pdf")));
    ASSERT_TRUE(p.print_to(printer));
    const std::vector<std::string> contents = pdf_streams(read_file_bytes(dir_.file("plan.pdf")));
    ASSERT_EQ(contents.size(), 1u);
    const std::string& page = contents[0];
    EXPECT_NE(page.find("rows=4600 width=20\\)"), std::string::npos) << page;
    std::smatch title;
    ASSERT_TRUE(std::regex_search(page, title,
                                  std::regex("1 0 0 -1 (-?[0-9]+) -?[0-9]+ Tm \\(Explain plan")))
        << page;
    EXPECT_GE(std::stoi(title[1].str()), print_settings.margin_left) << page;
    EXPECT_NE(page.find("c.region = 'north') Tj"), std::string::npos) << page;
}

// An opener's caption size and alignment go to the header band; the max
// pages box keeps its leading number and says that it is not used.
TEST_F(export_options_ui, print_data_takes_the_caption_look_and_max_pages) {
    platform::grid_model g;
    g.add_column("a", "a");
    g.set_row_count(3);
    print_settings = {};
    std::unique_ptr<QWidget> w(get_form_factory("dbasgprint")());
    auto* p = dynamic_cast<print_data_window*>(w.get());
    ASSERT_NE(p, nullptr);
    p->sg = &g;
    p->print_title = "Pivot";
    p->print_title_size = 6;
    p->print_title_align = 4;
    p->show();
    EXPECT_EQ(print_settings.header.size_plus, 6);
    EXPECT_EQ(print_settings.header.align, 4);
    EXPECT_EQ(p->txtfs[1]->value(), 6);
    EXPECT_EQ(p->lsha[0]->currentIndex(), 0);
    EXPECT_EQ(p->preview_pages(), 1);

    p->sspr->setCurrentIndex(0);
    QTest::mouseClick(p->txthpag, Qt::LeftButton);
    EXPECT_EQ(host_.messages().back(),
              "Note: due to a bug/issue with the Grid Printing, this option is currently ignored");
    p->txthpag->setFocus();
    QTest::keyClicks(p->txthpag, "3x");
    EXPECT_EQ(p->txthpag->text(), "3");
    p->sspr->setCurrentIndex(1);
    EXPECT_EQ(Get_Setting(app_name, "Print", "Misc", ""), "1YY3");
}

// A column the grid shows right-aligned (numbers) prints right-aligned:
// its texts end at the column's right edge; other columns stay left.
TEST_F(export_options_ui, printed_numbers_stand_at_the_right_edge) {
    platform::grid_model g;
    g.add_column("n", "n");
    g.add_column("t", "t");
    g.edit_column(1).width = 2000;
    g.edit_column(1).style.alignment = platform::align::right;
    g.set_row_count(2);
    g.set_cell(1, 1, "7");
    g.set_cell(2, 1, "123");
    g.set_cell(1, 2, "x");
    g.set_cell(2, 2, "yyy");
    print_settings = {};
    print_data_window p;
    p.sg = &g;
    p.print_title = "Numbers";
    p.show();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir_.file("numbers.pdf")));
    ASSERT_TRUE(p.print_to(printer));
    const std::vector<std::string> contents =
        pdf_streams(read_file_bytes(dir_.file("numbers.pdf")));
    ASSERT_FALSE(contents.empty());
    auto x_of = [&](const std::string& text) {
        const std::regex at("1 0 0 -1 (-?\\d+) -?\\d+ Tm \\(" + text + "\\) Tj");
        std::smatch m;
        return std::regex_search(contents[0], m, at) ? std::stoi(m[1]) : -1;
    };
    const int seven = x_of("7"), wide = x_of("123");
    ASSERT_GT(seven, 0) << contents[0];
    ASSERT_GT(wide, 0);
    EXPECT_GT(seven, wide);
    EXPECT_EQ(x_of("x"), -1);  // the text column keeps its left-aligned run
    EXPECT_NE(contents[0].find("(yyy)'"), std::string::npos);
}

// Printed columns are as wide as what they print, however wide the grid
// shows them: every text starts where its column's heading starts (a
// right-aligned one ends where its heading ends), stays inside its column,
// and the next column starts one gap after the widest of them. A text
// wider than the page gets a page alone and stops at the right margin.
TEST_F(export_options_ui, printed_texts_stand_under_their_headings) {
    struct column_case {
        std::string caption;
        bool right;
        platform::twips grid_width;
        std::vector<std::string> values;
    };
    const std::string wider_than_a_page(400, 'w');
    const std::vector<column_case> cases = {
        {"customer_id", true, 3000, {"1", "22", "333"}},
        {"customer_name",
         false,
         4500,
         {"\u00c5sa Lindstr\u00f6m", "Zo\u00eb O'Brien", "\u0418\u0432\u0430\u043d"}},
        {"joined_on", false, 2200, {"2018-02-07", "2019-10-29", "2020-11-02"}},
        {"credit_limit", true, 2600, {"8919.13", "32676.52", "7433.91"}},
        {"n", true, 600, {"123456789", "12", "4567"}},
        {"city", false, 900, {"\u6771\u4eac", "\u4e0a\u6d77\u5e02", "Ciudad de M\u00e9xico"}},
        {"notes", false, 1200, {wider_than_a_page, "short", ""}},
    };
    platform::grid_model g;
    for (const column_case& c : cases) {
        g.add_column(c.caption, c.caption);
        platform::grid_column& col = g.edit_column(g.col_count());
        col.width = c.grid_width;
        if (c.right) col.style.alignment = platform::align::right;
    }
    g.set_row_count(3);
    for (std::int32_t c = 1; c <= g.col_count(); ++c)
        for (std::int32_t r = 1; r <= 3; ++r)
            g.set_cell(
                r, c,
                cases[static_cast<std::size_t>(c - 1)].values[static_cast<std::size_t>(r - 1)]);
    print_settings = {};
    print_data_window p;
    p.sg = &g;
    p.print_title = "Columns";
    p.show();
    ASSERT_GE(p.preview_pages(), 2);
    const std::int32_t gap = 200;  // a tenth of an inch and a little more
    const std::int32_t page_w = QPrinter().pageLayout().fullRectPoints().width() * 20;
    std::size_t found = 0;
    for (int n = 0; n < p.preview_pages(); ++n) {
        const std::vector<placed_text> texts = p.preview_texts(n);
        ASSERT_FALSE(texts.empty());
        const std::int32_t heading_top = texts.front().top;
        auto find = [&](const std::string& text, bool heading) -> const placed_text* {
            for (const placed_text& t : texts)
                if (t.text == text && (t.top == heading_top) == heading) return &t;
            return nullptr;
        };
        const placed_text* before = nullptr;  // the heading of the column before
        std::int32_t before_end = 0;          // where its widest text ends
        for (const column_case& c : cases) {
            const placed_text* head = find(c.caption, true);
            if (!head) continue;
            ++found;
            SCOPED_TRACE("page " + std::to_string(n + 1) + ", column " + c.caption);
            std::int32_t start = head->left, end = head->right;
            for (const std::string& v : c.values) {
                if (v.empty()) continue;
                const placed_text* t = find(v, false);
                ASSERT_NE(t, nullptr) << v;
                if (c.right)
                    EXPECT_EQ(t->right, head->right) << v;
                else
                    EXPECT_EQ(t->left, head->left) << v;
                start = std::min(start, t->left);
                end = std::max(end, t->right);
            }
            if (before) {
                EXPECT_GE(start, before_end) << "overlaps the column before";
                EXPECT_LE(start - before_end, gap) << "far from the column before";
            }
            before = head;
            before_end = end;
        }
        EXPECT_LE(before_end, page_w - print_settings.margin_right) << "page " << n + 1;
    }
    EXPECT_EQ(found, cases.size());
}

// The print dialog's page range and copies: which pages go out, in order.
TEST(print_sequence, range_copies_and_collation) {
    using v = std::vector<std::size_t>;
    struct row {
        int from, to, copies;
        bool collate;
        std::size_t count;
        v expected;
    } rows[] = {
        {0, 0, 1, false, 3, v{0, 1, 2}},     // every page once
        {2, 3, 1, false, 5, v{1, 2}},        // a range
        {2, 0, 1, false, 3, v{1, 2}},        // from a page to the last
        {2, 9, 1, false, 3, v{1, 2}},        // a range past the end
        {4, 5, 1, false, 3, v{}},            // a range beyond the pages
        {1, 2, 2, true, 3, v{0, 1, 0, 1}},   // collated copies
        {1, 2, 2, false, 3, v{0, 0, 1, 1}},  // page by page
        {0, 0, 0, true, 2, v{0, 1}},         // no copies asked: one
        {0, 0, 2, true, 0, v{}},             // nothing to print
    };
    for (const row& r : rows)
        EXPECT_EQ(print_sequence(r.from, r.to, r.copies, r.collate, r.count), r.expected)
            << r.from << ".." << r.to << " x" << r.copies;
}

// Both ways of printing (a PDF written directly for Latin-1 texts, the
// painter for others) print the asked range as many times as asked, in
// the "Normal" font of the grid, the bands that size plus their increment.
TEST_F(export_options_ui, printing_honours_range_copies_and_the_grid_font) {
    for (const std::string text : {"plain", "\u65e5\u672c"}) {
        SCOPED_TRACE(text);
        platform::grid_model g;
        g.add_column("a", "a");
        g.set_row_count(400);
        for (std::int32_t r = 1; r <= 400; ++r) g.set_cell(r, 1, text + std::to_string(r));
        print_settings = {};
        print_data_window p;
        p.sg = &g;
        p.print_title = "Fonts";
        p.show();
        const int small_pages = p.preview_pages();
        g.edit_style(platform::style_name::normal).font.size = 18;
        p.render_preview();
        ASSERT_GE(small_pages, 3);
        EXPECT_GT(p.preview_pages(), small_pages);  // larger rows, more pages

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dir_.file("range.pdf")));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        printer.setCopyCount(2);
        printer.setCollateCopies(true);
        ASSERT_TRUE(p.print_to(printer));
        const std::string pdf = read_file_bytes(dir_.file("range.pdf"));
        const std::regex page("/Type\\s*/Page[^s]");
        EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page),
                                std::sregex_iterator()),
                  4);
        if (text != "plain") continue;
        const std::vector<std::string> contents = pdf_streams(pdf);
        ASSERT_EQ(contents.size(), 4u);
        EXPECT_NE(contents[0].find("Page 2 of"), std::string::npos);
        EXPECT_NE(contents[1].find("Page 3 of"), std::string::npos);
        EXPECT_NE(contents[2].find("Page 2 of"), std::string::npos);
        // 18 points and the header's 2 more, in twips.
        EXPECT_NE(contents[0].find(" 400 Tf 1 0 0 -1"), std::string::npos) << contents[0];
        EXPECT_NE(contents[0].find(" 360 Tf"), std::string::npos);
    }
}

// Every dialog fits what it holds and the screen: no empty band below its
// buttons, nothing past the bottom of the screen, its frame on the screen.
TEST_F(export_options_ui, dialogs_fit_their_contents_and_the_screen) {
    platform::grid_model g;
    g.add_column("a", "a");
    g.set_row_count(3);
    print_settings = {};
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct opened {
        const char* name;
        std::function<QWidget*()> open;
        bool fixed_contents;  // nothing in it can use more room
    };
    std::vector<opened> dialogs = {
        {"Export Options",
         [] {
             return new export_options_dialog(nullptr, 0, "select 1", "SALES.Order Items", "q1",
                                              {});
         },
         true},
        {"Print Data",
         [&g] {
             auto* p = new print_data_window;
             p->sg = &g;
             p->print_title = "Fit";
             return p;
         },
         false},
    };
    for (const opened& d : dialogs) {
        SCOPED_TRACE(d.name);
        std::unique_ptr<QWidget> w(d.open());
        w->show();
        QTest::qWait(20);
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(area.contains(frame))
            << frame.width() << "x" << frame.height() << " at " << frame.x() << "," << frame.y()
            << " on " << area.width() << "x" << area.height();
        EXPECT_GE(w->height(), w->minimumSizeHint().height());
        if (d.fixed_contents) {
            EXPECT_LE(w->height(), w->sizeHint().height());
        }
    }
}

}  // namespace
}  // namespace vyx::test
