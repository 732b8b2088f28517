#pragma once

// Where the pages of a help file are installed. A help file "NAME.CHM" (its extension, if any,
// does not count) is the folder NAME of a help folder, holding its contents "index.html" and a
// page "<id>.html" for each topic that has a context id:
//   HELP/VKT/index.html
//   HELP/VKT/1021.html
// Paths in the system's form, as paths.h makes them.
// Callers: the process's help requests (framework), a device's model help (schematic).

// folder holding the folder of the name's pages in the help folder `help`; "" (and false) when
// help or the name is empty or the path would not fit.
bool helpfolder(char* folder, const char* help, const char* name);
// page holding the page of the topic (0: the contents) in that folder; "" (and false) as above.
bool helppage(char* page, const char* help, const char* name, unsigned long topic);
