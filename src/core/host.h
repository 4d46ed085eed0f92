#pragma once
// The one way engine code talks to the user. Every message box, question,
// input box, status text and "let the windows run" call goes through the
// current host: the interactive host shows Qt dialogs, the batch host writes
// to the batch log and never waits, the test host answers from a script.
//
// UI thread only.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace vyx {

enum class msg_buttons { ok, ok_cancel, yes_no, yes_no_cancel, retry_cancel, abort_retry_ignore };
enum class msg_icon { none, information, warning, error, question };
enum class msg_answer { ok, cancel, yes, no, retry, abort, ignore };

// An Open or Save dialog. filter: "Text (*.txt)|*.txt|All Files (*.*)|*.*",
// pairs of a caption and patterns; filter_index: 1-based.
struct file_dialog_request {
    bool save = false;
    std::string title;
    std::string filter;
    int filter_index = 1;
    std::string file_name;  // the name offered
};
struct file_dialog_answer {
    std::string path;
    int filter_index = 1;  // the filter the user chose
};

struct msg_request {
    std::string text;
    std::string title;
    msg_buttons buttons = msg_buttons::ok;
    msg_icon icon = msg_icon::none;
    // The answer given when nobody can be asked (batch mode).
    msg_answer safe_default = msg_answer::ok;
    // A Help button opening this topic of the program's help; 0 for none.
    std::int32_t help_topic = 0;
};

class host {
  public:
    virtual ~host() = default;
    virtual msg_answer show_msgbox(const msg_request& request) = 0;
    // An input box: the text entered, or nothing when cancelled or when no
    // one can answer.
    virtual std::optional<std::string> input_box(const std::string& prompt,
                                                 const std::string& title,
                                                 const std::string& initial) = 0;
    virtual void set_status(const std::string& text) = 0;
    // Lets pending window messages run.
    virtual void pump_events() = 0;
    // Ends an hourglass left by a failing procedure.
    virtual void restore_cursor() {}
    // Shows a modal window by its name (such as "dbaregserv"); false when the
    // host has no such window.
    virtual bool show_window(const std::string& name) {
        (void)name;
        return false;
    }
    // Shows an Open or Save dialog (the Save dialog does not ask before
    // overwriting). Nothing when cancelled or when no one can answer.
    virtual std::optional<file_dialog_answer> choose_file(const file_dialog_request& request) {
        (void)request;
        return std::nullopt;
    }
};

host& current_host();
// Installs h as the current host (not owned); nullptr restores the batch host.
void set_host(host* h);

// Shorthands for the common cases.
void msgbox(const std::string& text, msg_icon icon = msg_icon::none);
msg_answer ask(const std::string& text, msg_buttons buttons, msg_answer safe_default,
               msg_icon icon = msg_icon::question, std::int32_t help_topic = 0);

// Writes each message to the batch log; answers every question with its safe
// default; an input box cannot be answered, fails, and sets exit code 8.
class batch_host : public host {
  public:
    msg_answer show_msgbox(const msg_request& request) override;
    std::optional<std::string> input_box(const std::string& prompt, const std::string& title,
                                         const std::string& initial) override;
    void set_status(const std::string&) override {}
    void pump_events() override {}
};

// Records every call and answers from a queue of scripted answers (the safe
// default when the queue is empty).
class test_host : public host {
  public:
    struct record {
        std::string kind;  // "msgbox", "input", "status", "window", "file"
        std::string text;
        msg_buttons buttons = msg_buttons::ok;
        msg_icon icon = msg_icon::none;
        std::int32_t help_topic = 0;
    };
    std::vector<record> transcript;
    std::deque<msg_answer> answers;
    std::deque<std::optional<std::string>> inputs;
    // Answers of file dialogs, in order; cancelled when empty.
    std::deque<std::optional<file_dialog_answer>> file_choices;
    int pumps = 0;

    msg_answer show_msgbox(const msg_request& request) override;
    std::optional<std::string> input_box(const std::string& prompt, const std::string& title,
                                         const std::string& initial) override;
    void set_status(const std::string& text) override;
    void pump_events() override { ++pumps; }
    bool show_window(const std::string& name) override;
    std::optional<file_dialog_answer> choose_file(const file_dialog_request& request) override;

    // Texts of the message boxes shown so far.
    std::vector<std::string> messages() const;
};

// Installs a host for the life of a scope and restores the previous one.
class scoped_host {
  public:
    explicit scoped_host(host& h);
    ~scoped_host();
    scoped_host(const scoped_host&) = delete;
    scoped_host& operator=(const scoped_host&) = delete;

  private:
    host* previous_;
};

}  // namespace vyx
