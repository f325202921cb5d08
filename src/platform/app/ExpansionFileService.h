#pragma once
// The store's expansion-file service of touch devices: checks that the main expansion
// file is delivered (downloading and unpacking it when asked) and reports the folder that
// holds its contents. Desktop builds have none.
#include <functional>
#include <string>

namespace platform {

class ExpansionFileService {
public:
    struct Request {
        std::string storeSettings;  // the service's own affair
        bool flag = true;
        std::string mainVersion;
        std::string mainSize;       // bytes, as text
        bool unpackMain = true;
        std::string outputFolder;   // "" = the service's choice
        std::string patchFile;      // "" = none
        bool usePatch = false;
    };
    struct Notice {
        bool completed = false;
        std::string mainFolder;  // on completion: ends with a separator
    };

    virtual ~ExpansionFileService() = default;
    // Notices arrive on the main thread, any number of them; the service ends the
    // application itself when it must.
    virtual void check(const Request& request, std::function<void(const Notice&)> onNotice) = 0;
};

}  // namespace platform
