#pragma once
// What the finished run's plot says about records that hold no whole reply.

#include <QString>

namespace lumetra {

// Where the notice goes on the plot: under the lowest grid line, clear of the header.
constexpr int WithoutReplyNoticeX = 8;
constexpr int WithoutReplyNoticeY = 224;

// "3 DATENSÄTZE OHNE VOLLSTÄNDIGE ANTWORT"; empty when every record had its reply.
QString WithoutReplyNotice(int records);

}  // namespace lumetra
