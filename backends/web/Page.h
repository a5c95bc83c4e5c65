#pragma once

#include <cstdint>

// The page's side of the web face, in page/*.js: the elements of a form and the loop. Elements
// are known by the handles these functions hand out. Strings are UTF-8 and end with a zero byte.
extern "C" {

// A form's block, with the element id `name`, hidden until mirror_gray_run shows it.
int mirror_gray_make_form(const char* name);
// The control elements inside the block of `form`: a canvas, and a button whose presses call
// web_backend_press with `face`. A canvas whose size in device pixels changes calls
// web_backend_redraw with `face`.
int mirror_gray_make_canvas(int form, const char* name, void* face);
int mirror_gray_make_button(int form, const char* name, void* face);
void mirror_gray_remove(int element);

// Bounds in CSS pixels at the page's own scale, relative to the form's block for a control.
void mirror_gray_place(int element, int left, int top, int width, int height);
void mirror_gray_set_text(int element, const char* text);
void mirror_gray_set_title(const char* title);
// The form's colours as CSS colours, and its font as a CSS family list and a pixel size.
void mirror_gray_set_look(int form, const char* background, const char* text,
                          const char* font_family, int font_pixels, int bold, int italic,
                          int underline, int strike_out);
// Tab visits `count` buttons in this order, round again after the last; the first has the focus
// when the form is shown.
void mirror_gray_order_tab_stops(int form, const int* buttons, int count);

// The canvas's size in device pixels, and the device pixels to a picture pixel.
int mirror_gray_canvas_device_width(int canvas);
int mirror_gray_canvas_device_height(int canvas);
double mirror_gray_device_ratio();
// Shows `width` x `height` RGBA pixels on the canvas, or where `rgba` is null makes it a cleared
// canvas of that size; `has_picture` when they are a picture rather than an empty area.
void mirror_gray_draw(int canvas, const std::uint32_t* rgba, int width, int height,
                      int has_picture);

// Shows `form` and returns: the browser's event loop, which nothing can wait in, is the form's
// loop, and calls back into the program for the page's events. mirror_gray_end_loop ends it,
// and calls web_backend_loop_ended with `backend` once the event at hand is over.
void mirror_gray_run(int form);
void mirror_gray_end_loop(void* backend);
// A modal message in the page, never alert(); returns at once, the page being modal meanwhile.
void mirror_gray_show_message(const char* text);
// The program is over: nothing of it is on the page any more but its messages.
void mirror_gray_ended();
}
