// The kind of a message of the user-interface seam, which decides the icon its box shows: an
// error (something failed, was refused or cannot be done), a warning, or a note.
#ifndef VELDRIX_FRAMEWORK_MSGKIND_H
#define VELDRIX_FRAMEWORK_MSGKIND_H

enum MessageKind { MSG_NOTE = 0, MSG_WARNING = 1, MSG_ERROR = 2 };

// The caption tells the kind where it names one ("Warning"; "Error" and any caption beginning
// with it); under any other caption ("Message", as most boxes have) the text does: a text that
// says something failed, was refused, cannot be done, is invalid or was not found is an error,
// one that begins with "Warning" a warning, any other a note. A text that names what the work
// goes on with instead ("... will be used") is a note.
MessageKind messagekind(const char* text, const char* caption);

// The one caption of each kind of message: "Message" for a note, "Warning", "Error".
const char* msgcaption(MessageKind kind);

// The caption a message box shows: a caption that only names a kind ("", "Message", "Note",
// "Warning", "Error") gives way to the caption of the message's kind (messagekind), so that
// every error is captioned "Error" and every note "Message" whatever its caller wrote; any
// other caption (the name of the dialog or the thing it is about) stays.
const char* messagecaption(const char* text, const char* caption);

#endif
