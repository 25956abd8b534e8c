// SPDX-License-Identifier: MIT
/* Record layouts as compiled by the C compiler (headers.c). */
#ifndef VESK_TEST_C_LAYOUT_H
#define VESK_TEST_C_LAYOUT_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
struct vesk_c_layout {
  const char *name;   /* the record's struct name */
  const char *fields; /* the field names of its rows, in order, each followed by a space */
  /* Fills out[] with the offset of each row of the field list, in order, and
   * *size with sizeof; returns the number of rows. */
  size_t (*layout)(size_t *out, size_t *size);
};
extern const struct vesk_c_layout vesk_c_layouts[];
size_t vesk_c_entry_points(void);
size_t vesk_c_sizeof_bool(void);
size_t vesk_c_sizeof_enum(void);
#ifdef __cplusplus
}
#endif
#endif
