// The saved settings in the configuration store: the toolkit's store behind the key table.
#include "framework/gui/settingsstore.h"

#include "framework/gui/wxui.h"
#include "framework/vazuru.h"

#include <wx/config.h>

namespace {

// The toolkit store seen as text keys.
class WxStore : public VzStore {
public:
    explicit WxStore(wxConfigBase& s) : store(s) {}
    bool read(const std::string& key, std::string& value) override
    {
        wxString s;
        if (!store.Read(towx(key.c_str()), &s)) return false;
        value = fromwx(s);
        return true;
    }
    bool write(const std::string& key, const std::string& value) override
    {
        return store.Write(towx(key.c_str()), towx(value.c_str()));
    }

private:
    wxConfigBase& store;
};

}  // namespace

int writescconfig(wxConfigBase& store)
{
    WxStore s(store);
    return vzwritestore(s);
}

bool readscconfig(wxConfigBase& store)
{
    WxStore s(store);
    return vzreadstore(s);
}
