// The slide program's operations. Each takes its inputs from `prog`.
#pragma once

namespace slide {

void List_lib();        // l, w
void Create_lib();      // i
void Add_slide();       // a
void Delete_slide();    // d
void Extract_slide();   // e, x; returns after the first match for e
void Merge_libs();      // m
void Update_slide();    // u: delete, then add, as one replacement
void Remove_slide();    // r: extract, then delete when the file was written
void Change_level();    // +, -
void Sld_2_dxf();       // c
void Sld_2_HPGL();      // h
void Slide_control();   // s, v, o
void Flip_library();    // f
void Gyro_view();       // g
void Quadview();        // q
void Present_slides();  // p

// Extract_slide's result for the last call: true when a slide file was
// written (remove deletes the entry only then).
bool LastExtractWrote();

// Sets the option letter and the eight flags from an option word; returns
// the one-letter option string.
const char* Setflags(const char* option_word);
// Dispatches on the option letter in argv[1].
void Branch();

}  // namespace slide
