#pragma once

// The component web search worked as a new user works it, against the test parts service that the
// settings name and with the stand-in design-import module beside the program: the device pick
// dialog searched for "opamp", service one's results shown, the first previewed, OK pressed,
// "Import part" answered Yes and the login dialog filled with the service's account; the part the
// import made picked from the dialog by its name and placed. Then the service is stopped (its
// process named by VKT_PARTSERVER_PID) and a keyword typed again, every box that comes up counted.

#include <ostream>

class TAVIAPP;

namespace e2e {

// Reported: "webresults" (rows of the web listing), "preview" (both panes show a picture), "boxes"
// (the texts of the boxes other than the question and the login, joined by '|'), "imported" (the
// device the import made is loaded), "picked", "placed" (the device of the part placed),
// "screenshot" under a real X server, and after the service stopped "boxes.stopped" (how many
// boxes came up) and "note.stopped" (what the dialog said under its results).
void importfromweb(TAVIAPP& editor, std::ostream& out);

} // namespace e2e
