#pragma once

// A probe's live value during a running simulation, shown at the cursor (the object context
// command's "show value").

class BASE;
class ISIMULATIONHOST;

// The host is asked for the value of the object's DUMPID (on a sheet below the root, prefixed by
// the current module's path and an underscore); its answer is shown in an information box titled
// with the object's PROBENAME (else the DUMPID). 0, showing nothing, without a DUMPID, without a
// running simulation or when the host has no value.
int showprobevalue(ISIMULATIONHOST* host, BASE* object, int argument);
