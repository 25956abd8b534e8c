// SPDX-License-Identifier: MIT
/*
 * Record declarations.
 *
 * Every record is declared once, as a field list macro VESK_FIELDS_<name>(F)
 * with one row per field, in memory order:
 *
 *     F(field, TYPE, STORE, MIN, PLACE, aux)
 *     F(field, TYPE, STORE, MIN, PLACE, aux, "wire-name")
 *
 * The columns are independent of each other:
 *   TYPE   the value:  INT UINT U64 FLOAT BOOL ENUM DT (time_t)
 *                      STR (text)  TOKEN (text read with the 64-character
 *                      bound)  QNAME (text, prefixes converted)
 *                      HEX (struct xsd__hexBinary)  REC (a record)
 *                      ANY (literal XML: the extension element __any, the
 *                      extension attributes __anyAttribute, the mixed
 *                      content __mixed)  VOID (in-memory pointer)
 *   STORE  how the record holds it:
 *                      VAL   the value itself
 *                      PTR   a pointer to it (null = absent)
 *                      ARR   a count __size<field> and an array of values
 *                      PARR  a count __size<field> and an array of pointers
 *                      LIST  the count __size and the array __any of the
 *                            extension elements
 *   MIN    the least occurrence, enforced in strict mode (an attribute with
 *          MIN 1 is requested as required)
 *   PLACE  where it goes:  EL (child element)  ATTR (attribute)  TEXT (the
 *          element's text content)  HIDE (in memory only);  EL | MU marks a
 *          header block written with mustUnderstand
 *   aux    the record type of REC, the enumeration of ENUM, the schema type
 *          a HEX element may also carry as xsi:type (or 0); 0 otherwise
 * The wire name is derived unless given: an element takes the namespace
 * prefix of its record (tt__IntRange: "tt:Min"; _trt__GetProfile:
 * "trt:ProfileToken"), or its own when the field is named prefix__local
 * (wsa5__To: "wsa5:To"); an attribute is its field name.
 *
 * Rows follow the order in which the host's handlers see the members: for
 * the service records first the fields of the record extended (the
 * configuration entity Name, UseCount, token), then the elements in writer
 * order, the extension elements, the attributes, the extension attributes
 * and the mixed content, with the text content __item first; the header
 * block records list theirs in writer order, attributes first.
 *
 * An enumeration is a list VESK_ENUM_<name>(E) of rows E(identifier, "text");
 * codes are the positions in the list.
 *
 * Each public header collects its enumerations, records and operations in
 * lists and has vesk/declare.h expand them into C declarations; the library
 * expands the same lists into its field tables and skeletons.
 */
#ifndef VESK_RECORD_H
#define VESK_RECORD_H

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
#define VESK_EXTERN_C_BEGIN extern "C" {
#define VESK_EXTERN_C_END }
#else
#define VESK_EXTERN_C_BEGIN
#define VESK_EXTERN_C_END
#endif

#if defined(VESK_BUILDING_LIBRARY)
#define VESK_API __attribute__((visibility("default")))
#else
#define VESK_API
#endif

#ifndef SOAP_TYPE_xsd__boolean_DEFINED
#define SOAP_TYPE_xsd__boolean_DEFINED
/* xsd:boolean, held as a 32-bit code */
#ifdef __cplusplus
enum xsd__boolean : int { xsd__boolean__false_ = 0, xsd__boolean__true_ = 1 };
#else
enum xsd__boolean { xsd__boolean__false_ = 0, xsd__boolean__true_ = 1 };
#endif
#endif

#ifndef SOAP_TYPE_xsd__hexBinary_DEFINED
#define SOAP_TYPE_xsd__hexBinary_DEFINED
/* xsd:hexBinary: __size bytes at __ptr */
struct xsd__hexBinary {
  unsigned char *__ptr;
  int __size;
};
#endif

#endif
