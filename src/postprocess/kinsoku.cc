#include "postprocess/kinsoku.h"

#include "text/sjis.h"

namespace quillo::postprocess {
namespace {

void buildPlainPairs(const text::CharTable& lineEnd, text::PairTable& plainPairs) {
  const text::PairTable& inList = *lineEnd.pairs;
  for (unsigned index = 0; index < plainPairs.size(); ++index) {
    bool isLead = text::isLeadByte(static_cast<unsigned char>(index & 0xFF));
    plainPairs[index] = isLead && !inList[index];
  }
  plainPairs[text::pairIndex(0x81, 0x40)] = 0;
}

}  // namespace

void useLists(KinsokuTables& tables, std::string_view rs, std::string_view re, const text::CharModel& model) {
  tables.model = model;
  text::useList(tables.lineHead, rs, model);
  if (text::useList(tables.lineEnd, re, model) && !model.isUtf8()) {
    buildPlainPairs(tables.lineEnd, *tables.plainPairs);
  }
}

}  // namespace quillo::postprocess
