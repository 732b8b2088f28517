#pragma once

// The debug lines of the web search (addresses asked, reply headers), off unless the logging
// rules switch "vkt.websearch.debug" on. They never carry a token, a password or a login.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(websearchlog)
