// The drills this PC finished while the results file could not be written (the share
// dropped, a server restarting, a file that may not be written): kept on the PC in the
// results file's 44-byte format, and appended to the results file, in their order and
// each exactly once, by the next append or start on this PC that can write it. Pupils'
// accounts may not write where the programs are installed, so the drills are kept in the
// machine-wide data folder where there is one; earlier versions kept them in the program
// folder, and those are delivered too, first.
#pragma once

#include "results/results_file.h"
#include "results/shared_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

inline constexpr auto kKeptResultsFileName = "成績累積データ未送信.dat";
// Where a delivery under way says how far it got: the results file's length when it
// began, and which kept records it was appending.
inline constexpr auto kKeptDeliveryFileName = "成績累積データ送信中.dat";

// Where this PC keeps drills from now on: machineDataFolder + programFolderName where
// that folder exists (made when missing), else appFolder + "成績累積データ未送信.dat";
// empty while no program folder is known.
QString keptResultsPath();
// The files that may hold drills kept on this PC, in the order they are delivered: the
// program folder's, then keptResultsPath() where that is elsewhere.
QStringList keptResultsPaths();

// Adds record after the records kept so far, down to the disk.
IoStatus keepResultOnThisPc(const ResultRecord &record);

// Under the writers' lock on results: appends the kept records of each file of
// keptResultsPaths() after its last whole record with one write and empties that file.
// A delivery that was cut short (a crash between the two writes, a write that failed) is
// finished first without appending again what had arrived. lastRecord: the number of
// the last record written, 0 when there was nothing to deliver.
IoStatus deliverKeptResults(SharedFile &results, int &lastRecord);

// The records kept in one of keptResultsPaths() and not yet delivered (whole records only).
QByteArray keptResultsIn(const QString &path);
// Those of every file, in the order they are delivered.
QByteArray keptResultsOnThisPc();
