/*
 * Doubles quotes in SQL text and binds components to a schema or a session. fSetShema walks all
 * descendants of the owner and passes each to fSetShemaComponent. That function renames a routine
 * dataset's package, or sets a query's Shema macro. A failure is prefixed with the component's
 * name, shown when ShowSchemaErrors is on, and rethrown.
 */
#include "ComUnits/helpers/OraFunctions.h"

#include <stdexcept>

#include <QObject>
#include <QVariant>

#include "ComUnits/data/DataSet.h"
#include "ComUnits/helpers/ComFunctions.h"
#include "platform/db/SqlText.h"

namespace jvr::comunits {

QString QuoteSQLText(const QString& text) {
  QString out = text;
  // QChar(1) holds each pair that is already doubled out of the way: a''b'c becomes a, QChar(1),
  // b'c, then a, QChar(1), b''c, and finally a''b''c.
  out.replace("''", QString(QChar(1)));
  out.replace("'", "''");
  out.replace(QString(QChar(1)), "''");
  return out;
}

void fSetShemaName(QString& name, const QString& schema) {
  // Only the part before the first dot is replaced: "X.PKG.PROC" with "S" gives "S.PKG.PROC".
  const qsizetype dot = name.indexOf('.');
  if (dot < 0) {
    throw std::invalid_argument(
        QString("uOraFunctions.fSetShemaName: Symbol \".\" is not found in \"%1\"").arg(name).toStdString());
  }
  name = schema + name.mid(dot);
}

void fSetSession(QObject* owner, db::Session* session) {
  if (!owner) return;
  for (data::DataSet* ds : owner->findChildren<data::DataSet*>()) ds->SetSession(session);
}

namespace {

QString Renamed(const QString& routine, const QString& schema) {
  QString name = routine;
  fSetShemaName(name, schema);
  return name;
}

}  // namespace

void fSetShemaComponent(QObject* component, const QString& schema) {
  auto* ds = qobject_cast<data::DataSet*>(component);
  // Components that are not datasets, and datasets whose tag is not 0, are skipped before the
  // schema is checked. A bad schema therefore raises only when a dataset is actually to be bound.
  if (!ds || component->property("tag").toInt() != 0) return;
  if (!db::IsPlainIdentifier(schema.toStdString())) {
    throw std::invalid_argument(QString("Component: %1:\nthe schema name \"%2\" is not a plain identifier")
                                    .arg(component->objectName(), schema)
                                    .toStdString());
  }
  if (ds->IsRoutine()) {
    const QString name = Renamed(ds->Routine(), schema);
    // The cursor name is kept. A routine name without a dot raises from fSetShemaName.
    if (name != ds->Routine()) ds->SetRoutine(name, ds->CursorName());
  } else if (ds->HasMacro("Shema")) {
    ds->SetMacro("Shema", schema);
  }
}

void fSetShema(QObject* owner, const QString& schema) {
  try {
    // The empty-schema error is thrown inside the try, so it is shown like the others. The first
    // failing component stops the walk, and the components after it are left unbound.
    if (schema.isEmpty()) throw std::invalid_argument("uOraFunctions.fSetShema: \r\nSchema is not define");
    if (!owner) return;
    for (QObject* c : owner->findChildren<QObject*>()) {
      try {
        fSetShemaComponent(c, schema);
      } catch (const std::exception& e) {
        throw std::invalid_argument((c->objectName() + ": ").toStdString() + e.what());
      }
    }
  } catch (const std::exception& e) {
    if (ShowSchemaErrors) ShowMessageKindActive(QString::fromUtf8(e.what()), 1);
    throw;
  }
}

}  // namespace jvr::comunits
