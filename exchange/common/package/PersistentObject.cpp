/*
 * The order file's entry writes its data file name as the item element's own text and reads it
 * back from there.
 */
#include "exchange/common/package/PersistentObject.h"

#include <pugixml.hpp>

#include "exchange/common/package/FieldTable.h"
#include "exchange/common/package/ItemWriter.h"

namespace jvr::package {

void TExportFile::SaveToXml(ItemWriter& item) const { item.OwnText(FileName); }

void TExportFile::LoadFromXml(const pugi::xml_node& item) { FileName = detail::TextValue(item.text().get()); }

}  // namespace jvr::package
