/*
 * Looks up the promotion client and, at start, runs the downloads it still lacks as routines of
 * this component.
 */
#include "ads/server_calling.h"

void ServerCalling::find_client() {
  // A search that finds nothing keeps the reference already held.
  if (Get_Data_From_Server* client = Get_Data_From_Server::find()) server_script = client;
}

void ServerCalling::awake() {
  if (!server_script) find_client();
}

void ServerCalling::start() {
  Get_Data_From_Server* client = server_script.get();
  if (!client) return;
  // Without the links, this download is the one routine started here.
  if (!client->LinksGot) {
    start_routine(client->DownloadNativeGameID());
    return;
  }
  if (!client->NativeIconGot) start_routine(client->CallToDownloadNativeIcons());
  if (Get_Data_From_Server::inst_counter <= 1) start_routine(client->DownloadInstImage());
}
