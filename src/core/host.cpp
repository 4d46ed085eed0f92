/*
 * Routes messages and questions to one active host, held as a plain pointer that set_host and
 * scoped_host change. msgbox and ask pack their arguments into a msg_request and hand it to
 * whichever host is current at that moment. batch_host logs the text and answers at once from the
 * request; test_host adds the call to its transcript, then takes the next scripted reply.
 */
#include "core/host.h"

#include "core/batch_log.h"
#include "core/state.h"

namespace vyx {
namespace {

batch_host default_host;
// Null stands for default_host. A host set here must outlive its time as the current one.
host* active = nullptr;

}  // namespace

host& current_host() {
    return active ? *active : default_host;
}

void set_host(host* h) {
    active = h;
}

void msgbox(const std::string& text, msg_icon icon) {
    msg_request r;
    r.text = text;
    r.icon = icon;
    current_host().show_msgbox(r);
}

msg_answer ask(const std::string& text, msg_buttons buttons, msg_answer safe_default, msg_icon icon,
               std::int32_t help_topic) {
    msg_request r;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    r.safe_default = safe_default;
    r.help_topic = help_topic;
    return current_host().show_msgbox(r);
}

msg_answer batch_host::show_msgbox(const msg_request& request) {
    write_batch_log(request.text, "");
    // A box with only an OK button gives ok, whatever safe_default holds.
    return request.buttons == msg_buttons::ok ? msg_answer::ok : request.safe_default;
}

std::optional<std::string> batch_host::input_box(const std::string& prompt, const std::string&,
                                                 const std::string&) {
    write_batch_log("A prompt needs an answer in batch mode and was refused: " + prompt, "");
    // Raises the code to 8 but never lowers it: 4 becomes 8, 12 stays 12.
    if (batch_exit_code < 8) batch_exit_code = 8;
    return std::nullopt;
}

msg_answer test_host::show_msgbox(const msg_request& request) {
    transcript.push_back(
        {"msgbox", request.text, request.buttons, request.icon, request.help_topic});
    // A box with only an OK button takes nothing from answers, so a script lists replies to real
    // questions only.
    if (request.buttons == msg_buttons::ok) return msg_answer::ok;
    if (answers.empty()) return request.safe_default;
    msg_answer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<std::string> test_host::input_box(const std::string& prompt, const std::string&,
                                                const std::string&) {
    transcript.push_back({"input", prompt});
    if (inputs.empty()) return std::nullopt;
    // The entry may itself be empty, which scripts a cancelled prompt.
    auto v = inputs.front();
    inputs.pop_front();
    return v;
}

void test_host::set_status(const std::string& text) {
    transcript.push_back({"status", text});
}

bool test_host::show_window(const std::string& name) {
    transcript.push_back({"window", name});
    return true;
}

std::optional<file_dialog_answer> test_host::choose_file(const file_dialog_request& request) {
    transcript.push_back({"file", request.title});
    if (file_choices.empty()) return std::nullopt;
    auto v = file_choices.front();
    file_choices.pop_front();
    return v;
}

std::vector<std::string> test_host::messages() const {
    std::vector<std::string> out;
    for (const auto& r : transcript)
        if (r.kind == "msgbox") out.push_back(r.text);
    return out;
}

scoped_host::scoped_host(host& h) : previous_(active) {
    // previous_ has already taken the old pointer, which may be null. Nested scopes must end in
    // reverse order, or a host that is gone could become current again.
    active = &h;
}
scoped_host::~scoped_host() {
    active = previous_;
}

}  // namespace vyx
