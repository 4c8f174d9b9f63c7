// Prints the places of the controls that scripts/test-windows.sh clicks and looks at, from the
// programs' own layout tables, as bash assignments for it to evaluate: each place as "left top
// width height" (a label's as "left top") in the client area under the menu bar.
#include <functional>
#include <initializer_list>
#include <iostream>
#include <string>

#include "DigitSplitLayout.h"
#include "Edition.h"
#include "WindowLayout.h"

namespace {

template <typename B>
std::string Words(const B& b) {
    return std::to_string(b.left) + " " + std::to_string(b.top) + " " + std::to_string(b.width) +
           " " + std::to_string(b.height);
}

std::string Words(const DigitSplitLayout::Place& p) {
    return std::to_string(p.left) + " " + std::to_string(p.top);
}

// A control's place in the client area, from its place in the tool bar.
Bounds InToolBar(const Bounds& b) {
    const Bounds& toolBar = SharedWindowPlaces().toolBar;
    return {toolBar.left + b.left, toolBar.top + b.top, b.width, b.height};
}

// name=(words), an array of numbers.
void Numbers(const char* name, const std::string& words) {
    std::cout << name << "=(" << words << ")\n";
}

// name=("words" "words" ...), an array of places.
void Places(const char* name, std::initializer_list<std::string> items) {
    std::cout << name << "=(";
    const char* separator = "";
    for (const std::string& item : items) {
        std::cout << separator << '"' << item << '"';
        separator = " ";
    }
    std::cout << ")\n";
}

// An associative array from the edition letter.
void ByEdition(const char* name, const std::function<std::string(const WindowLayout&)>& valueOf) {
    std::cout << "declare -gA " << name << "=(";
    const char* separator = "";
    for (const stream::Edition edition :
         {stream::Edition::S, stream::Edition::D, stream::Edition::C}) {
        std::cout << separator << '[' << stream::Letter(edition) << "]=\""
                  << valueOf(WindowLayoutFor(edition)) << '"';
        separator = " ";
    }
    std::cout << ")\n";
}

}  // namespace

int main() {
    const SharedPlaces& shared = SharedWindowPlaces();
    std::cout << "loader_client_width=" << shared.clientWidth << "\n";
    ByEdition("loader_client_height",
              [](const WindowLayout& l) { return std::to_string(ClientHeight(l)); });
    Numbers("loader_load_button", Words(InToolBar(shared.loadButton)));
    Numbers("loader_clock_panel", Words(InToolBar(shared.clockPanel)));
    Numbers("loader_editor", Words(shared.editor));
    ByEdition("loader_com_edit", [](const WindowLayout& l) { return Words(l.com.edit); });

    const DigitSplitLayout& d = kDigitSplitLayout;
    Numbers("digitsplit_client",
            std::to_string(d.window.width) + " " + std::to_string(d.window.height));
    Numbers("digitsplit_number_edit", Words(d.numberEdit));
    Numbers("digitsplit_split_button", Words(d.splitButton));
    // Hundreds, tens, units.
    Places("digitsplit_labels", {Words(d.hundredsLabel), Words(d.tensLabel), Words(d.unitsLabel)});
    return 0;
}
