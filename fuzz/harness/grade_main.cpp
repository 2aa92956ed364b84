// ctrsim-grade's entry point under another name, for the grade harness to
// call in a process of its own.
#define main ctrsim_grade_main
#include "grade/main.cpp"
