#!/bin/sh
# The shared library exports its entry points, the skeletons, the runtime's
# hooks and the skipping flags, and none of its internals.
# Usage: exports.sh NM LIBRARY
nm=$1 lib=$2
symbols=$("$nm" -DC --defined-only "$lib") || { echo "cannot read $lib"; exit 1; }
status=0
need() {
  for s in "$@"; do
    printf '%s\n' "$symbols" | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }' | grep -qxF -- "$s" ||
      { echo "missing export: $s"; status=1; }
  done
}
need VeskOnvif_serve VeskOnvif_serve_request VeskOnvif_compact_namespaces VeskOnvif_serve_operation VeskOnvif_set_extensions soap_ignore_element loopmark isdeathloop
for op in GetDeviceInformation SetSystemDateAndTime GetSystemDateAndTime SetSystemFactoryDefault \
          SystemReboot GetScopes SetScopes StartFirmwareUpgrade; do
  need "soap_serve___tds__$op"
done
for op in GetServiceCapabilities CreateTrack OperateTrackRecord DeleteTrack GetTracks GetTrackOptions \
          OperateTrack CreatePrivacyMask GetPrivacyMasks GetPrivacyMask GetPrivacyMaskOptions SetPrivacyMask \
          DeletePrivacyMask OperatePtzArea SetVideoEncoderConfiguration GetVideoEncoderConfiguration \
          GetVideoEncoderConfigurations GetVideoEncoderConfigurationOptions GetDigitalInputs \
          GetChannelBasicInfo GetRelayOutputs; do
  need "soap_serve___tvx__$op"
done
# The hooks the runtime calls back have C++ linkage.
for h in soap_getheader soap_putheader soap_serializeheader soap_header soap_fault soap_faultcode \
         soap_faultsubcode soap_faultstring soap_faultdetail soap_serializefault soap_putfault soap_getfault; do
  need "$h(soap*)"
done
# The flags are data.
for d in loopmark isdeathloop; do
  printf '%s\n' "$symbols" | grep -qE "^[0-9a-f]+ [BDGS] $d\$" || { echo "$d is not a data symbol"; status=1; }
done
internal=$(printf '%s\n' "$symbols" | grep -E 'vesk::|vesk_desc_|vesk_enum_|vesk_tables|vesk_ops' | head -20)
if [ -n "$internal" ]; then
  echo "internal symbols exported:"
  printf '%s\n' "$internal"
  status=1
fi
[ $status -eq 0 ] && echo "exports ok: $(printf '%s\n' "$symbols" | wc -l) symbols"
exit $status
