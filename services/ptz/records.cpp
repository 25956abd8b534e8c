// SPDX-License-Identifier: MIT
// PTZ records: the generic tables, the tour spot's choice of target, and the
// length bound of auxiliary data.
#include "services/ptz/ptz_records.h"

#include <cstring>

// Expands the PTZ tables and replaces the generic handling of two records with hooks. A preset
// detail holds one of four targets, and its selector tells which member counts: the reader sets it
// after that member has been read, and the writer switches on it. Both take element names from the
// descriptor's rows, so row order and selector values must stay in step. The auxiliary command
// keeps the generic reading and adds a length check. The hook specializations stand before the
// record tables because C++ wants a specialization declared before any use that would instantiate
// the template.
VESK_PTZ_ENUMS(VESK_DESCRIBE_ENUM)

namespace {

using Detail = struct tt__PTZPresetTourPresetDetail;

// Rows of the preset detail's table: the selector, then the four choices in
// selector order (1 to 4), then the extension elements.
constexpr int kChoices = 4;
// There is no range check, so callers must pass a valid row; for the choices, the selector value
// is the index, and row 1 names the preset token.
const vesk::FieldDesc &detail_row(int i) { return vesk_desc_tt__PTZPresetTourPresetDetail.fields[i]; }

inline bool strict(const struct soap *soap) { return (soap->mode & SOAP_XML_STRICT) != 0; }

// Characters of a UTF-8 text (bytes that do not continue a sequence).
size_t characters(const char *s) {
  size_t n = 0;
  // The top two bits are 10 only in a continuation byte. For the bytes C3 A9 (one accented
  // letter), C3 masks to C0 and counts, A9 masks to 80 and does not, giving 1.
  for (; *s; ++s) n += (static_cast<unsigned char>(*s) & 0xc0) != 0x80;
  return n;
}

// The choice `which` (1 to 4) at the read position.
int read_choice(struct soap *soap, int which, Detail *d) {
  const char *tag = detail_row(which).name;
  switch (which) {
    case SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PresetToken:
      // The bounds 0 and 64 are the token's shortest and longest accepted length.
      return soap_instring(soap, tag, &d->PresetToken, nullptr, vesk::kTypeString, 1, 0, 64, nullptr)
                 ? SOAP_OK : soap->error;
    case SOAP_UNION__tt__union_PTZPresetTourPresetDetail_Home: {
      if (soap_element_begin_in(soap, tag, 0, nullptr)) return soap->error;
      // A self-closing element has no text to fetch, so the conversion gets an empty string, and
      // below no end tag is consumed.
      const char *text = soap->body ? soap_value(soap) : "";
      if (!text) return soap->error;
      int value = 0;
      if (vesk::s_to_bool(soap, text, &value)) return soap->error;
      d->Home = value ? xsd__boolean__true_ : xsd__boolean__false_;
      return soap->body ? soap_element_end_in(soap, tag) : SOAP_OK;
    }
    case SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PTZPosition:
      return vesk::read_record_ptr(soap, tag, reinterpret_cast<void **>(&d->PTZPosition), &vesk_desc_tt__PTZVector,
                                   vesk_desc_tt__PTZVector.type)
                 ? SOAP_OK : soap->error;
    default:
      return vesk::read_record_ptr(soap, tag, reinterpret_cast<void **>(&d->TypeExtension),
                                   &vesk_desc_tt__PTZPresetTourTypeExtension,
                                   vesk_desc_tt__PTZPresetTourTypeExtension.type)
                 ? SOAP_OK : soap->error;
  }
}

// The children of a preset detail: the first choice element read into its
// member, every other child kept as literal XML in document order.
int read_preset_detail(struct soap *soap, const char *tag, void *rec) {
  auto *d = static_cast<Detail *>(rec);
  // A self-closing detail names no target: strict mode refuses it, otherwise the selector is left
  // as it was.
  if (!soap->body) return strict(soap) ? soap->error = SOAP_OCCURS : SOAP_OK;
  struct soap_blist *extra = nullptr;
  int count = 0;
  for (;;) {
    if (soap_peek_element(soap)) {
      // SOAP_NO_TAG means that no child element is left, which is the normal way out of the loop;
      // other errors are passed on.
      if (soap->error == SOAP_NO_TAG) break;
      return soap->error;
    }
    int which = 0;
    // Once a selector is set, matching stops. With PresetToken followed by Home, the selector
    // stays 1 and Home is kept as literal XML.
    if (!d->__union_PTZPresetTourPresetDetail && !soap->other)
      for (int i = 1; i <= kChoices && !which; ++i)
        if (!soap_match_tag(soap, soap->tag, detail_row(i).name)) which = i;
    // Names that did not match are no failure, so the error is cleared before the steps below test
    // it.
    soap->error = SOAP_OK;
    if (which) {
      if (read_choice(soap, which, d)) return soap->error;
      // Set after the read succeeded, so the selector does not name a member whose reading failed.
      d->__union_PTZPresetTourPresetDetail = which;
      continue;
    }
    // The block list is created at the first extra child, so a detail with just its target
    // allocates none.
    if (!extra && !(extra = soap_alloc_block(soap))) return soap->error = SOAP_EOM;
    auto *slot = static_cast<char **>(soap_push_block_max(soap, extra, sizeof(char *)));
    if (!slot) return soap->error ? soap->error : (soap->error = SOAP_EOM);
    *slot = nullptr;
    ++count;
    if (!soap_inliteral(soap, "-any", slot)) return soap->error;
  }
  soap->error = SOAP_OK;
  if (count) {
    // Joins the collected pointers into one contiguous array, which the runtime allocates because
    // the target is null.
    if (!(d->__any = static_cast<char **>(soap_save_block(soap, extra, nullptr, 1)))) return soap->error = SOAP_EOM;
    d->__size = count;
  } else if (extra) {
    soap_end_block(soap, extra);
  }
  if (soap_element_end_in(soap, tag)) return soap->error;
  // Extra children do not stand in for a target: in strict mode a detail holding nothing else
  // fails here.
  return strict(soap) && !d->__union_PTZPresetTourPresetDetail ? soap->error = SOAP_OCCURS : SOAP_OK;
}

// The chosen member (none for a selector outside 1 to 4), then the extension
// elements.
int write_preset_detail(struct soap *soap, const char *, const void *rec) {
  const auto *d = static_cast<const Detail *>(rec);
  const int which = d->__union_PTZPresetTourPresetDetail;
  const char *tag = which >= 1 && which <= kChoices ? detail_row(which).name : nullptr;
  switch (which) {
    case SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PresetToken:
      // A selector of 1 with a null token writes no element and is not an error.
      if (d->PresetToken && soap_outstring(soap, tag, -1, &d->PresetToken, "", vesk::kTypeString)) return soap->error;
      break;
    case SOAP_UNION__tt__union_PTZPresetTourPresetDetail_Home: {
      // The writer takes the address of a char pointer, hence the local variable and the cast; the
      // literal itself is not modified.
      char *text = const_cast<char *>(d->Home ? "true" : "false");
      if (soap_outstring(soap, tag, -1, &text, "", vesk::kTypeString)) return soap->error;
      break;
    }
    case SOAP_UNION__tt__union_PTZPresetTourPresetDetail_PTZPosition:
      if (vesk::write_record(soap, tag, -1, d->PTZPosition, &vesk_desc_tt__PTZVector, "")) return soap->error;
      break;
    case SOAP_UNION__tt__union_PTZPresetTourPresetDetail_TypeExtension:
      if (vesk::write_record(soap, tag, -1, d->TypeExtension, &vesk_desc_tt__PTZPresetTourTypeExtension, ""))
        return soap->error;
      break;
    default:
      break;
  }
  for (int i = 0; d->__any && i < d->__size; ++i)
    if (d->__any[i] && soap_outliteral(soap, "-any", &d->__any[i], nullptr)) return soap->error;
  return SOAP_OK;
}

// The generic reading, then the bound on the auxiliary data.
int read_auxiliary_command(struct soap *soap, const char *tag, void *rec) {
  if (vesk::read_children(soap, tag, &vesk_desc__tptz__SendAuxiliaryCommand, rec)) return soap->error;
  const char *data = static_cast<struct _tptz__SendAuxiliaryCommand *>(rec)->AuxiliaryData;
  // Counts characters, not bytes: 128 two-byte letters (256 bytes) pass, 129 plain letters fail.
  // An omitted element leaves a null pointer and passes.
  if (data && characters(data) > vesk::kMaxAuxiliaryData) return soap->error = SOAP_LENGTH;
  return SOAP_OK;
}

}  // namespace

template <>
constexpr vesk::Hooks vesk::hooks<Detail> = {read_preset_detail, write_preset_detail};
template <>
constexpr vesk::Hooks vesk::hooks<struct _tptz__SendAuxiliaryCommand> = {read_auxiliary_command};

VESK_PTZ_RECORDS(VESK_DESCRIBE)
VESK_PTZ_OPERATIONS(VESK_DESCRIBE_MESSAGES)
