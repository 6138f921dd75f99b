// The saved settings in the per-user configuration store, group "vazuru": one key per
// settings line, the SHELX list in groups of ten, and the store's own line 34.
#ifndef VELDRIX_FRAMEWORK_GUI_SETTINGSSTORE_H
#define VELDRIX_FRAMEWORK_GUI_SETTINGSSTORE_H

class wxConfigBase;

// Writes the settings into the store. 1 when every key was written, 0 after a failure (reported).
int writescconfig(wxConfigBase& store);
// Reads the settings from the store; false when it holds none (no marker key), then nothing changes.
bool readscconfig(wxConfigBase& store);

#endif
