// SPDX-License-Identifier: MIT
// The recording search and replay records through the generic reader and
// writer: a round trip of each record with both, and what the writers put
// on the wire for the result lists, recording information and media
// attributes (the order of their parts, enumeration codes outside the
// table, empty lists).
#include <gtest/gtest.h>

#include <string>

#include "services/replay/replay_records.h"
#include "services/search/search_records.h"
#include "support/fixture.h"
#include "support/records.h"
#include "support/written.h"

using namespace vesk_test;

namespace {

// Each prefix that names an element or a Type value in the round trips below has to be declared
// here, or the documents would not resolve. The x prefix stands for a foreign namespace and
// supplies the extension elements. The tns1 prefix inside the topic expression is plain character
// data, so it needs no declaration.
const std::string kNs = " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
                        " xmlns:tse=\"http://www.onvif.org/ver10/search/wsdl\""
                        " xmlns:trp=\"http://www.onvif.org/ver10/replay/wsdl\""
                        " xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\" xmlns:x=\"urn:test:x\"";

// Defined after kNs because it is built from it: namespace-scope objects in one source file are
// initialised top to bottom, so swapping the two would hand over a string that is not yet
// constructed.
const RoundTrip round_trip{kNs, RoundTrip::kContent};

TEST(SearchRecords, RoundTrips) {
  // The two sources differ on purpose: the first carries a Type attribute and a foreign child, the
  // second has neither, so the optional parts are met both present and absent. Recording_2 stands
  // before Recording_1, so a list that came back sorted would not match the input.
  round_trip("Scope", &vesk_desc_tt__SearchScope, "tse:Scope",
             "<tt:IncludedSources Type=\"tt:VideoSource\"><tt:Token>VideoSource_1</tt:Token><x:S>s</x:S>"
             "</tt:IncludedSources><tt:IncludedSources><tt:Token>VideoSource_2</tt:Token></tt:IncludedSources>"
             "<tt:IncludedRecordings>Recording_2</tt:IncludedRecordings>"
             "<tt:IncludedRecordings>Recording_1</tt:IncludedRecordings>"
             "<tt:RecordingInformationFilter>boolean(//Track[TrackType = \"Video\"])</tt:RecordingInformationFilter>"
             "<tt:Extension><x:E>e</x:E></tt:Extension>");
  // The same descriptor with no content at all: every part of a scope may be missing.
  round_trip("EmptyScope", &vesk_desc_tt__SearchScope, "tse:Scope", "");
  round_trip("Filter", &vesk_desc_tt__EventFilter, "tse:SearchFilter",
             "<wsnt:TopicExpression Dialect=\"urn:d\">tns1:Device//.</wsnt:TopicExpression><x:F>f</x:F>");
  // The end point lies one hour before the start point (22:00 against 23:00). The record carries
  // them as two independent times, and nothing at this level orders them or rejects the pair. The
  // nested scope and filter are reached through the same descriptors' member tables as the plain
  // values around them.
  round_trip("FindEvents", &vesk_desc__tse__FindEvents, "tse:FindEvents",
             "<tse:StartPoint>2026-12-24T23:00:00Z</tse:StartPoint><tse:EndPoint>2026-12-24T22:00:00Z</tse:EndPoint>"
             "<tse:Scope><tt:IncludedRecordings>r</tt:IncludedRecordings></tse:Scope>"
             "<tse:SearchFilter><x:T>t</x:T></tse:SearchFilter><tse:IncludeStartState>true</tse:IncludeStartState>"
             "<tse:MaxMatches>5</tse:MaxMatches><tse:KeepAliveTime>PT1M</tse:KeepAliveTime>");
  round_trip("Results", &vesk_desc__tse__GetRecordingSearchResults, "tse:GetRecordingSearchResults",
             "<tse:SearchToken>Search_1</tse:SearchToken><tse:MinResults>1</tse:MinResults>"
             "<tse:MaxResults>10</tse:MaxResults><tse:WaitTime>PT5S</tse:WaitTime>");
  round_trip("ReplayConfiguration", &vesk_desc_tt__ReplayConfiguration, "trp:Configuration",
             "<tt:SessionTimeout>PT1M</tt:SessionTimeout><x:A>1</x:A>");
  // RTP-Multicast has a hyphen, which no C identifier can hold, so the wire text of this
  // enumeration has to come from a table of strings and not from the constant's name.
  round_trip("ReplayUri", &vesk_desc__trp__GetReplayUri, "trp:GetReplayUri",
             "<trp:StreamSetup><tt:Stream>RTP-Multicast</tt:Stream><tt:Transport><tt:Protocol>UDP</tt:Protocol>"
             "</tt:Transport></trp:StreamSetup><trp:RecordingToken>Recording_1</trp:RecordingToken>");
}

TEST(SearchRecords, ResultListsAndEnumerations) {
  Context ctx;
  // Zero-initialised, so the result list is empty. The expected text below shows that an empty
  // list leaves no element behind, not even an empty one, while the state is still written.
  tt__FindEventResultList events = {};
  set_code(events.SearchState, 2);
  EXPECT_EQ(bare(written(&events, &vesk_desc_tt__FindEventResultList, "tse:ResultList")),
            "<tse:ResultList><tt:SearchState>Completed</tt:SearchState></tse:ResultList>");

  // This one record is written three times, with status 4 (Removed), 8 (outside the table) and 1
  // (Recording). Values set for one write stay for the next, so the token appears in all three.
  // The first write also shows that the unset source, date, content and tracks are omitted.
  tt__RecordingInformation info = {};
  info.RecordingToken = text("Recording_1");
  set_code(info.RecordingStatus, 4);
  EXPECT_EQ(bare(written(&info, &vesk_desc_tt__RecordingInformation, "tse:RecordingInformation")),
            "<tse:RecordingInformation><tt:RecordingToken>Recording_1</tt:RecordingToken>"
            "<tt:RecordingStatus>Removed</tt:RecordingStatus></tse:RecordingInformation>");
  // A code without a name in the table is written as its decimal number: 8 becomes the text 8. The
  // write neither fails nor drops the element.
  set_code(info.RecordingStatus, 8);
  EXPECT_NE(written(&info, &vesk_desc_tt__RecordingInformation, "tse:RecordingInformation")
                .find("<tt:RecordingStatus>8</tt:RecordingStatus>"),
            std::string::npos);

  // Every part, in writer order: the tracks between the content and the
  // status, the source's five texts.
  tt__RecordingSourceInformation source = {text("VideoSource_1"), text("Main"), text("Gate"), text("d"),
                                           text("rtsp://a"), 0, nullptr, nullptr};
  tt__TrackInformation track = {};
  track.TrackToken = text("VideoTrack_1");
  set_code(track.TrackType, 0);
  track.Description = text("v");
  // Seconds since 1970 in UTC: 1798149600 is 2026-12-24T22:00:00Z, and 1798153200 is 3600 more,
  // hence 23:00:00Z in the expected text.
  track.DataFrom = 1798149600;
  track.DataTo = 1798153200;
  set_code(info.RecordingStatus, 1);
  // The record only points at source and track, which are locals of this test, so they must stay
  // in scope until the last write of info.
  info.Source = &source;
  // Unlike the track's DataFrom, which is assigned directly, this date is optional: the first
  // write above, with the field still zero, has no EarliestRecording element.
  info.EarliestRecording = value(ctx.soap, time_t{1798149600});
  info.Content = text("c");
  // Count and pointer belong together: the writer has only this number to tell how many tracks
  // follow the pointer.
  info.__sizeTrack = 1;
  info.Track = &track;
  EXPECT_EQ(bare(written(&info, &vesk_desc_tt__RecordingInformation, "tse:RecordingInformation")),
            "<tse:RecordingInformation><tt:RecordingToken>Recording_1</tt:RecordingToken>"
            "<tt:Source><tt:SourceId>VideoSource_1</tt:SourceId><tt:Name>Main</tt:Name><tt:Location>Gate</tt:Location>"
            "<tt:Description>d</tt:Description><tt:Address>rtsp://a</tt:Address></tt:Source>"
            "<tt:EarliestRecording>2026-12-24T22:00:00Z</tt:EarliestRecording><tt:Content>c</tt:Content>"
            "<tt:Track><tt:TrackToken>VideoTrack_1</tt:TrackToken><tt:TrackType>Video</tt:TrackType>"
            "<tt:Description>v</tt:Description><tt:DataFrom>2026-12-24T22:00:00Z</tt:DataFrom>"
            "<tt:DataTo>2026-12-24T23:00:00Z</tt:DataTo></tt:Track>"
            "<tt:RecordingStatus>Recording</tt:RecordingStatus></tse:RecordingInformation>");
  // The same rule for codes outside the table, now for the track type and with the track written
  // as the top element instead of inside the recording information.
  set_code(track.TrackType, 9);
  EXPECT_NE(written(&track, &vesk_desc_tt__TrackInformation, "tt:Track").find("<tt:TrackType>9</tt:TrackType>"),
            std::string::npos);
}

TEST(SearchRecords, MediaAttributesOrder) {
  Context ctx;
  // DataFrom and DataTo are left at zero. They are not optional, so they are written anyway, as
  // 1970-01-01T00:00:00Z.
  tt__TrackInformation info = {};
  info.TrackToken = text("MetadataTrack_1");
  set_code(info.TrackType, 2);
  tt__MetadataAttributes meta = {};
  // Only this flag is set. The PTZ and analytics flags stay zero and are still written, as false,
  // so an unset flag here does not mean a missing element.
  meta.CanContainNotifications = xsd__boolean__true_;
  // Goes out as an XML attribute on the start tag, not as a child element. The two names form one
  // space-separated text.
  meta.PtzSpaces = text("urn:a urn:b");
  tt__VideoAttributes video = {};
  video.Width = 640;
  video.Height = 360;
  set_code(video.Encoding, 2);
  video.Framerate = 15;
  // Each entry fills different pointers: the first has track information and metadata, the second
  // only video. Null pointers produce no element, so the second entry starts directly with its
  // VideoAttributes.
  tt__TrackAttributes tracks[2] = {};
  tracks[0].TrackInformation = &info;
  tracks[0].MetadataAttributes = &meta;
  tracks[1].VideoAttributes = &video;
  tt__MediaAttributes m = {};
  m.RecordingToken = text("Recording_2");
  m.__sizeTrackAttributes = 2;
  m.TrackAttributes = tracks;
  m.From = 1798149600;
  m.Until = 1798153200;
  // The whole text is compared, so this pins the order as well as the values: From and Until come
  // after all the track attributes, although the token comes before them.
  EXPECT_EQ(bare(written(&m, &vesk_desc_tt__MediaAttributes, "tse:MediaAttributes")),
            "<tse:MediaAttributes><tt:RecordingToken>Recording_2</tt:RecordingToken>"
            "<tt:TrackAttributes><tt:TrackInformation><tt:TrackToken>MetadataTrack_1</tt:TrackToken>"
            "<tt:TrackType>Metadata</tt:TrackType><tt:DataFrom>1970-01-01T00:00:00Z</tt:DataFrom>"
            "<tt:DataTo>1970-01-01T00:00:00Z</tt:DataTo></tt:TrackInformation>"
            "<tt:MetadataAttributes PtzSpaces=\"urn:a urn:b\"><tt:CanContainPTZ>false</tt:CanContainPTZ>"
            "<tt:CanContainAnalytics>false</tt:CanContainAnalytics>"
            "<tt:CanContainNotifications>true</tt:CanContainNotifications></tt:MetadataAttributes></tt:TrackAttributes>"
            "<tt:TrackAttributes><tt:VideoAttributes><tt:Width>640</tt:Width><tt:Height>360</tt:Height>"
            "<tt:Encoding>H264</tt:Encoding><tt:Framerate>15</tt:Framerate></tt:VideoAttributes></tt:TrackAttributes>"
            "<tt:From>2026-12-24T22:00:00Z</tt:From><tt:Until>2026-12-24T23:00:00Z</tt:Until></tse:MediaAttributes>");
}

}  // namespace
