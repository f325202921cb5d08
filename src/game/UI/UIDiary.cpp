#include "UI/UIDiary.h"

UIDiary::UIDiary() {
    setName("UIDiary");
    setVisible(false);
}

void UIDiary::show() { setVisible(true); }

void UIDiary::hide() {
    if (!visible()) return;
    setVisible(false);
    platform::Event e(ON_CLOSE);
    dispatchEvent(e);
}

// The pages come with the diary's layout document; until a record names a page there is
// no page to turn to.
void UIDiary::showHideDiaryRecord(const std::string&, bool) {}
