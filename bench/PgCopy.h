#pragma once

// PostgreSQL's own COPY, in and out, as the benchmarks' yardstick.

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/ConnectParams.h"

namespace jvr::bench {

// A plain libpq connection with the exchange schema on its search path.
inline db::PgConnPtr OpenCopyConnection(const db::ConnectParams& params, const std::string& schema) {
  db::PgConnPtr conn = db::OpenPgConnection(params);
  if (PQstatus(conn.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn.get()));
  PQclear(PQexec(conn.get(),
                 ("SET search_path = " + schema + ", oracle, public; SET client_min_messages = warning").c_str()));
  return conn;
}

// Runs one statement; throws with the server's message when it fails.
inline void Exec(PGconn* conn, const std::string& sql) {
  PGresult* r = PQexec(conn, sql.c_str());
  const ExecStatusType status = PQresultStatus(r);
  PQclear(r);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(conn));
}

// COPY (query) TO STDOUT: hands each row to `sink`; the number of rows.
template <typename Sink>
long CopyOut(PGconn* conn, const std::string& query, Sink&& sink) {
  PGresult* r = PQexec(conn, ("COPY (" + query + ") TO STDOUT").c_str());
  if (PQresultStatus(r) != PGRES_COPY_OUT) {
    PQclear(r);
    throw std::runtime_error(PQerrorMessage(conn));
  }
  PQclear(r);
  long rows = 0;
  char* line = nullptr;
  int n;
  while ((n = PQgetCopyData(conn, &line, 0)) > 0) {
    sink(line, static_cast<std::size_t>(n));
    PQfreemem(line);
    ++rows;
  }
  while ((r = PQgetResult(conn))) {
    const bool failed = PQresultStatus(r) != PGRES_COMMAND_OK;
    PQclear(r);
    if (failed) throw std::runtime_error(PQerrorMessage(conn));
  }
  return rows;
}

// COPY table FROM STDIN of rows in COPY's text form.
inline void CopyIn(PGconn* conn, const std::string& table, const std::string& data) {
  PGresult* r = PQexec(conn, ("COPY " + table + " FROM STDIN").c_str());
  if (PQresultStatus(r) != PGRES_COPY_IN) {
    PQclear(r);
    throw std::runtime_error(PQerrorMessage(conn));
  }
  PQclear(r);
  constexpr std::size_t kChunk = 1 << 16;
  for (std::size_t at = 0; at < data.size(); at += kChunk) {
    PQputCopyData(conn, data.data() + at, static_cast<int>(std::min(kChunk, data.size() - at)));
  }
  PQputCopyEnd(conn, nullptr);
  bool failed = false;
  while ((r = PQgetResult(conn))) {
    failed = failed || PQresultStatus(r) != PGRES_COMMAND_OK;
    PQclear(r);
  }
  if (failed) throw std::runtime_error(PQerrorMessage(conn));
}

// Seconds of COPY ... FROM of rows into tables, all in one transaction: (table, rows) in order.
inline double TimedCopyIn(PGconn* conn, const std::vector<std::pair<std::string, const std::string*>>& tables) {
  const auto start = std::chrono::steady_clock::now();
  Exec(conn, "BEGIN");
  for (const auto& [table, rows] : tables) CopyIn(conn, table, *rows);
  Exec(conn, "COMMIT");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace jvr::bench
