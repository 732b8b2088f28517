* Subcircuits of the passive device library.

* Potentiometer: pins 1 and 2 the track ends, 3 the wiper.
.SUBCKT POTENTIOMETER 1 2 3
R1 1 3 500
R2 3 2 500
.ENDS
